<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Application</name>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>«%1» — недопустимое целое число</translation>
    </message>
</context>
<context>
    <name>CommandOutcome</name>
    <message>
        <source>Added</source>
        <translation>Маршрут добавлен</translation>
    </message>
    <message>
        <source>Added %1 (persistent)</source>
        <translation>Добавлен постоянный маршрут %1</translation>
    </message>
    <message>
        <source>Added %1</source>
        <translation>Добавлен маршрут %1</translation>
    </message>
    <message>
        <source>Deleted</source>
        <translation>Маршрут удалён</translation>
    </message>
    <message>
        <source>Deleted %1</source>
        <translation>Удалён маршрут %1</translation>
    </message>
    <message>
        <source>Done.</source>
        <translation>Готово.</translation>
    </message>
    <message>
        <source>The authentication was dismissed; no route was changed.</source>
        <translation>Проверка подлинности отменена; маршруты не изменены.</translation>
    </message>
    <message>
        <source>The route tool ended with exit status %1.</source>
        <translation>Программа route завершилась с кодом %1.</translation>
    </message>
    <message>
        <source>The route tool was ended by signal %1.</source>
        <translation>Программа route прервана сигналом %1.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>The route tool could not be started.</source>
        <translation>Не удалось запустить программу route.</translation>
    </message>
    <message>
        <source>The route tool is still running.</source>
        <translation>Программа route ещё работает.</translation>
    </message>
    <message>
        <source>Deleted %1 routes: %2</source>
        <translation>Удалено маршрутов: %1 — %2</translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
</context>
<context>
    <name>EntryPanel</name>
    <message>
        <source>Number &gt; 255</source>
        <translation>Число &gt; 255</translation>
    </message>
    <message>
        <source>Incorrect IP</source>
        <translation>Неверный IP-адрес</translation>
    </message>
</context>
<context>
    <name>NetworkInfo</name>
    <message>
        <source>Call to GetAdaptersInfo failed.
</source>
        <translation>Ошибка вызова GetAdaptersInfo.
</translation>
    </message>
    <message>
        <source>Call to GetNetworkParams failed. Return Value: %1
</source>
        <translation>Ошибка вызова GetNetworkParams. Код возврата: %1
</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>неизвестно</translation>
    </message>
</context>
<context>
    <name>RouteLists</name>
    <message>
        <source>Delete %1?</source>
        <translation>Удалить %1?</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>Отключён</translation>
    </message>
    <message>
        <source>The route tool cannot apply this line: %1</source>
        <translation>Программа route не может применить эту строку: %1</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Main panes</source>
        <translation>Основные панели</translation>
    </message>
    <message>
        <source>Interfaces and routes</source>
        <translation>Интерфейсы и маршруты</translation>
    </message>
    <message>
        <source>Interfaces</source>
        <translation>Интерфейсы</translation>
    </message>
    <message>
        <source>Index</source>
        <translation>Индекс</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Описание</translation>
    </message>
    <message>
        <source>Destination</source>
        <translation>Назначение</translation>
    </message>
    <message>
        <source>Network Mask</source>
        <translation>Маска сети</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>Шлюз</translation>
    </message>
    <message>
        <source>Interface</source>
        <translation>Интерфейс</translation>
    </message>
    <message>
        <source>Routes</source>
        <translation>Маршруты</translation>
    </message>
    <message>
        <source>Persistent Routes</source>
        <translation>Постоянные маршруты</translation>
    </message>
    <message>
        <source>Active Routes</source>
        <translation>Активные маршруты</translation>
    </message>
    <message>
        <source>Configuration and route entry</source>
        <translation>Конфигурация и ввод маршрута</translation>
    </message>
    <message>
        <source>IP configuration and route entry</source>
        <translation>Конфигурация IP и ввод маршрута</translation>
    </message>
    <message>
        <source>IP Configuration</source>
        <translation>Конфигурация IP</translation>
    </message>
    <message>
        <source>DNS
IP
Subnet mask
Host
Domain</source>
        <translation>DNS
IP
Маска подсети
Узел
Домен</translation>
    </message>
    <message>
        <source>DNS, IP, Subnet mask, Host, Domain</source>
        <translation>DNS, IP, маска подсети, узел, домен</translation>
    </message>
    <message>
        <source>Add/Delete Route</source>
        <translation>Добавить/удалить маршрут</translation>
    </message>
    <message>
        <source>Metric</source>
        <translation>Метрика</translation>
    </message>
    <message>
        <source>Make Route Persistent</source>
        <translation>Сделать маршрут постоянным</translation>
    </message>
    <message>
        <source>Required</source>
        <translation>Обязательное поле</translation>
    </message>
    <message>
        <source>Destination octet 1</source>
        <translation>Назначение, октет 1</translation>
    </message>
    <message>
        <source>Destination octet 2</source>
        <translation>Назначение, октет 2</translation>
    </message>
    <message>
        <source>Destination octet 3</source>
        <translation>Назначение, октет 3</translation>
    </message>
    <message>
        <source>Destination octet 4</source>
        <translation>Назначение, октет 4</translation>
    </message>
    <message>
        <source>Network mask octet 1</source>
        <translation>Маска сети, октет 1</translation>
    </message>
    <message>
        <source>Network mask octet 2</source>
        <translation>Маска сети, октет 2</translation>
    </message>
    <message>
        <source>Network mask octet 3</source>
        <translation>Маска сети, октет 3</translation>
    </message>
    <message>
        <source>Network mask octet 4</source>
        <translation>Маска сети, октет 4</translation>
    </message>
    <message>
        <source>Add Route</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Delete Route</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Update notice</source>
        <translation>Уведомление об обновлении</translation>
    </message>
    <message>
        <source>Update notice bar</source>
        <translation>Полоса уведомления об обновлении</translation>
    </message>
    <message>
        <source>Close notice area</source>
        <translation>Область закрытия уведомления</translation>
    </message>
    <message>
        <source>Close notice</source>
        <translation>Закрыть уведомление</translation>
    </message>
    <message>
        <source>New Version!</source>
        <translation>Новая версия!</translation>
    </message>
    <message>
        <source>Main menu</source>
        <translation>Главное меню</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Файл</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Refresh All Tables</source>
        <translation>Обновить все таблицы</translation>
    </message>
    <message>
        <source>Refresh Interfaces</source>
        <translation>Обновить интерфейсы</translation>
    </message>
    <message>
        <source>Refresh Routes</source>
        <translation>Обновить маршруты</translation>
    </message>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Route actions</source>
        <translation>Действия с маршрутом</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Route command outcome</source>
        <translation>Результат команды для маршрута</translation>
    </message>
</context>
<context>
    <name>TForm2</name>
    <message>
        <source>Watches the hosts of a local network and lights up the ones that stop answering.</source>
        <translation>Следит за узлами локальной сети и подсвечивает те, что перестали отвечать.</translation>
    </message>
    <message>
        <source>Lists the open TCP and UDP ports of a machine and the programs that hold them.</source>
        <translation>Показывает открытые порты TCP и UDP компьютера и программы, которые их заняли.</translation>
    </message>
    <message>
        <source>Counts the traffic of every network interface and keeps a tally for each day.</source>
        <translation>Считает трафик каждого сетевого интерфейса и ведёт учёт по дням.</translation>
    </message>
    <message>
        <source>Asks several DNS servers the same question at once and compares their answers.</source>
        <translation>Задаёт один и тот же запрос сразу нескольким DNS-серверам и сравнивает их ответы.</translation>
    </message>
    <message>
        <source>Traces the path to a host and shows the delay and loss of every hop on the way.</source>
        <translation>Прослеживает путь до узла и показывает задержку и потери на каждом участке пути.</translation>
    </message>
    <message>
        <source>Reads the leases of a DHCP server and shows which machine holds which address.</source>
        <translation>Читает аренды DHCP-сервера и показывает, какой компьютер получил какой адрес.</translation>
    </message>
    <message>
        <source>Checks the links of a machine: speed, duplex and the error counts of each one.</source>
        <translation>Проверяет сетевые подключения компьютера: скорость, дуплекс и число ошибок на каждом.</translation>
    </message>
    <message>
        <source>Splits an address range into subnets and prints their masks and host ranges.</source>
        <translation>Делит диапазон адресов на подсети и выводит их маски и диапазоны узлов.</translation>
    </message>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>About Trellith</source>
        <translation>О программе Trellith</translation>
    </message>
    <message>
        <source>Product</source>
        <translation>Продукт</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Версия</translation>
    </message>
    <message>
        <source>Freeware by Example Tools</source>
        <translation>Бесплатно от Example Tools</translation>
    </message>
    <message>
        <source>Other products</source>
        <translation>Другие продукты</translation>
    </message>
    <message>
        <source>Separator</source>
        <translation>Разделитель</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Версия %1</translation>
    </message>
</context>
<context>
    <name>UpdateCheck</name>
    <message>
        <source>Cannot open file.</source>
        <translation>Не удаётся открыть файл.</translation>
    </message>
    <message>
        <source>Cannot open file update.dat</source>
        <translation>Не удаётся открыть файл update.dat</translation>
    </message>
</context>
</TS>
