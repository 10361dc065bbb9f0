<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>AboutWindow</name>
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
    <name>AllRouteModel</name>
    <message>
        <source>Destination</source>
        <translation>Назначение</translation>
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
        <source>Metric</source>
        <translation>Метрика</translation>
    </message>
    <message>
        <source>Protocol</source>
        <translation>Протокол</translation>
    </message>
    <message>
        <source>Table</source>
        <translation>Таблица</translation>
    </message>
    <message>
        <source>Scope</source>
        <translation>Область</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Тип</translation>
    </message>
</context>
<context>
    <name>AllRoutesPage</name>
    <message>
        <source>&amp;Filter:</source>
        <translation>&amp;Фильтр:</translation>
    </message>
    <message>
        <source>text, address or prefix, dev NAME, via ADDRESS, table T, proto P, metric N, -4, -6</source>
        <translation>текст, адрес или префикс, dev ИМЯ, via АДРЕС, table T, proto P, metric N, -4, -6</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Фильтр</translation>
    </message>
    <message>
        <source>Filter problem</source>
        <translation>Ошибка фильтра</translation>
    </message>
    <message>
        <source>All Routes</source>
        <translation>Все маршруты</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Копировать</translation>
    </message>
    <message>
        <source>Family</source>
        <translation>Семейство</translation>
    </message>
    <message>
        <source>Priority</source>
        <translation>Приоритет</translation>
    </message>
    <message>
        <source>Selector</source>
        <translation>Условие</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>Действие</translation>
    </message>
    <message>
        <source>Policy Rules</source>
        <translation>Правила маршрутизации</translation>
    </message>
    <message>
        <source>Which Route?</source>
        <translation>Какой маршрут?</translation>
    </message>
    <message>
        <source>“%1” needs a value after it</source>
        <translation>После “%1” нужно значение</translation>
    </message>
    <message>
        <source>“%1” is not an address</source>
        <translation>“%1” — не адрес</translation>
    </message>
    <message>
        <source>“%1” is not a table</source>
        <translation>“%1” — не таблица</translation>
    </message>
    <message>
        <source>“%1” is not a protocol</source>
        <translation>“%1” — не протокол</translation>
    </message>
    <message>
        <source>“%1” is not a metric</source>
        <translation>“%1” — не метрика</translation>
    </message>
    <message>
        <source>“%1” is not a scope</source>
        <translation>“%1” — не область</translation>
    </message>
    <message>
        <source>“%1” is not a route type</source>
        <translation>“%1” — не тип маршрута</translation>
    </message>
    <message>
        <source>Routes shown</source>
        <translation>Показанные маршруты</translation>
    </message>
    <message>
        <source>Policy rules and route lookup</source>
        <translation>Правила маршрутизации и поиск маршрута</translation>
    </message>
    <message>
        <source>Routes shown: %1</source>
        <translation>Показано маршрутов: %1</translation>
    </message>
    <message>
        <source>&amp;Add…</source>
        <translation>&amp;Добавить…</translation>
    </message>
    <message>
        <source>&amp;Edit…</source>
        <translation>&amp;Изменить…</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Удалить</translation>
    </message>
    <message>
        <source>Added %1</source>
        <translation>Добавлен маршрут %1</translation>
    </message>
    <message>
        <source>Changed %1 to %2</source>
        <translation>Маршрут %1 изменён на %2</translation>
    </message>
    <message>
        <source>Delete the route %1?</source>
        <translation>Удалить маршрут %1?</translation>
    </message>
    <message>
        <source>Delete these %1 routes?</source>
        <translation>Удалить эти маршруты (%1)?</translation>
    </message>
    <message>
        <source>Deleted %1</source>
        <translation>Удалён маршрут %1</translation>
    </message>
    <message>
        <source>Deleted %1 routes: %2</source>
        <translation>Удалено маршрутов: %1 — %2</translation>
    </message>
    <message>
        <source>Undo cannot put back %1: the route tool does not add routes with several next hops</source>
        <translation>Отмена не может вернуть %1: программа route не добавляет маршруты с несколькими следующими узлами</translation>
    </message>
    <message>
        <source>Undone: %1 deleted again</source>
        <translation>Отменено: %1 снова удалён</translation>
    </message>
    <message>
        <source>Undone: %1 changed back to %2</source>
        <translation>Отменено: %1 возвращён к прежнему виду %2</translation>
    </message>
    <message>
        <source>Undone: %1 put back</source>
        <translation>Отменено: %1 возвращён</translation>
    </message>
    <message>
        <source>Undone: %1 routes put back: %2</source>
        <translation>Отменено, возвращено маршрутов: %1 — %2</translation>
    </message>
    <message>
        <source>%1 is no longer in the table</source>
        <translation>%1 больше нет в таблице</translation>
    </message>
    <message>
        <source>%1 has been replaced by %2</source>
        <translation>%1 заменён на %2</translation>
    </message>
    <message>
        <source>%1 has been added since, in the place of %2</source>
        <translation>с тех пор на месте %2 добавлен %1</translation>
    </message>
    <message>
        <source>the routing table could not be read: %1</source>
        <translation>не удалось прочитать таблицу маршрутов: %1</translation>
    </message>
    <message>
        <source>Not undone: %1</source>
        <translation>Не отменено: %1</translation>
    </message>
    <message>
        <source>Undo failed: %1</source>
        <translation>Отменить не удалось: %1</translation>
    </message>
</context>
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
    <message>
        <source>pkexec is not installed; changing routes needs administrator rights.</source>
        <translation>pkexec не установлен, а для изменения маршрутов нужны права администратора.</translation>
    </message>
    <message>
        <source>No authentication agent is running; changing routes needs administrator rights.</source>
        <translation>Агент аутентификации не запущен, а для изменения маршрутов нужны права администратора.</translation>
    </message>
    <message>
        <source>This user is not authorised to change routes; an administrator has to change them.</source>
        <translation>Этому пользователю не разрешено изменять маршруты; изменить их может администратор.</translation>
    </message>
    <message>
        <source>The route tool was stopped; the table is as shown.</source>
        <translation>Программа route остановлена; таблица такова, как показано.</translation>
    </message>
</context>
<context>
    <name>CommandWait</name>
    <message>
        <source>The route tool does not answer: %1</source>
        <translation>Программа route не отвечает: %1</translation>
    </message>
    <message>
        <source>The route tool is still running. Stop it and close the window?</source>
        <translation>Программа route ещё работает. Остановить её и закрыть окно?</translation>
    </message>
    <message>
        <source>Running: %1…</source>
        <translation>Выполняется: %1…</translation>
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
    <name>LookupForm</name>
    <message>
        <source>Address to look up</source>
        <translation>Адрес для поиска</translation>
    </message>
    <message>
        <source>10.9.1.1 or 2001:db8::1</source>
        <translation>10.9.1.1 или 2001:db8::1</translation>
    </message>
    <message>
        <source>Source address</source>
        <translation>Адрес источника</translation>
    </message>
    <message>
        <source>optional</source>
        <translation>необязательно</translation>
    </message>
    <message>
        <source>Incoming interface</source>
        <translation>Входящий интерфейс</translation>
    </message>
    <message>
        <source>Mark</source>
        <translation>Метка</translation>
    </message>
    <message>
        <source>&amp;Look Up</source>
        <translation>&amp;Найти</translation>
    </message>
    <message>
        <source>Answer</source>
        <translation>Ответ</translation>
    </message>
    <message>
        <source>&amp;Address:</source>
        <translation>&amp;Адрес:</translation>
    </message>
    <message>
        <source>&amp;From:</source>
        <translation>&amp;Откуда:</translation>
    </message>
    <message>
        <source>&amp;Incoming interface:</source>
        <translation>&amp;Входящий интерфейс:</translation>
    </message>
    <message>
        <source>&amp;Mark:</source>
        <translation>&amp;Метка:</translation>
    </message>
    <message>
        <source>Not an IPv4 or IPv6 address: %1</source>
        <translation>Не адрес IPv4 или IPv6: %1</translation>
    </message>
    <message>
        <source>Not a source address of the same family: %1</source>
        <translation>Не адрес источника того же семейства: %1</translation>
    </message>
    <message>
        <source>Not a mark: %1</source>
        <translation>Не метка: %1</translation>
    </message>
    <message>
        <source>Rule: %1: %2 %3</source>
        <translation>Правило: %1: %2 %3</translation>
    </message>
    <message>
        <source>No route: %1</source>
        <translation>Нет маршрута: %1</translation>
    </message>
    <message>
        <source>Refused by this route: %1</source>
        <translation>Этот маршрут не пропускает пакет: %1</translation>
    </message>
    <message>
        <source>The filter above the list hides this route.</source>
        <translation>Фильтр над списком скрывает этот маршрут.</translation>
    </message>
    <message>
        <source>&amp;Clear Filter</source>
        <translation>&amp;Сбросить фильтр</translation>
    </message>
    <message>
        <source>Clear the filter</source>
        <translation>Сбросить фильтр</translation>
    </message>
    <message>
        <source>Table: %1</source>
        <translation>Таблица: %1</translation>
    </message>
    <message>
        <source>Route: %1</source>
        <translation>Маршрут: %1</translation>
    </message>
    <message>
        <source>Gateway: %1</source>
        <translation>Шлюз: %1</translation>
    </message>
    <message>
        <source>Interface: %1</source>
        <translation>Интерфейс: %1</translation>
    </message>
    <message>
        <source>Source address: %1</source>
        <translation>Адрес источника: %1</translation>
    </message>
    <message>
        <source>Type: %1</source>
        <translation>Тип: %1</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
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
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Stops the running route tool</source>
        <translation>Останавливает работающую программу route</translation>
    </message>
    <message>
        <source>All Routes</source>
        <translation>Все маршруты</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Отменить</translation>
    </message>
    <message>
        <source>Puts back the last change made on the All Routes page (Ctrl+Z)</source>
        <translation>Возвращает последнее изменение, сделанное на странице «Все маршруты» (Ctrl+Z)</translation>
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
    <name>QPlatformTheme</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>RouteDialog</name>
    <message>
        <source>Add Route</source>
        <translation>Добавление маршрута</translation>
    </message>
    <message>
        <source>Edit Route</source>
        <translation>Изменение маршрута</translation>
    </message>
    <message>
        <source>%1 problem</source>
        <translation>%1: ошибка</translation>
    </message>
    <message>
        <source>10.1.0.0/16 or 2001:db8::/48</source>
        <translation>10.1.0.0/16 или 2001:db8::/48</translation>
    </message>
    <message>
        <source>&amp;Destination prefix:</source>
        <translation>&amp;Назначение (префикс):</translation>
    </message>
    <message>
        <source>Destination prefix</source>
        <translation>Назначение (префикс)</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(нет)</translation>
    </message>
    <message>
        <source>&amp;Interface:</source>
        <translation>&amp;Интерфейс:</translation>
    </message>
    <message>
        <source>Interface</source>
        <translation>Интерфейс</translation>
    </message>
    <message>
        <source>&amp;Gateway:</source>
        <translation>&amp;Шлюз:</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>Шлюз</translation>
    </message>
    <message>
        <source>the kernel&apos;s default</source>
        <translation>по умолчанию ядра</translation>
    </message>
    <message>
        <source>&amp;Metric:</source>
        <translation>&amp;Метрика:</translation>
    </message>
    <message>
        <source>Metric</source>
        <translation>Метрика</translation>
    </message>
    <message>
        <source>&amp;Table:</source>
        <translation>&amp;Таблица:</translation>
    </message>
    <message>
        <source>Table</source>
        <translation>Таблица</translation>
    </message>
    <message>
        <source>T&amp;ype:</source>
        <translation>Ти&amp;п:</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Тип</translation>
    </message>
    <message>
        <source>&amp;Keep after restart</source>
        <translation>&amp;Сохранять после перезапуска</translation>
    </message>
    <message>
        <source>Keep after restart</source>
        <translation>Сохранять после перезапуска</translation>
    </message>
    <message>
        <source>Command line</source>
        <translation>Командная строка</translation>
    </message>
    <message>
        <source>Runs:</source>
        <translation>Выполнит:</translation>
    </message>
    <message>
        <source>Run the command</source>
        <translation>Выполнить команду</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>none: on-link</source>
        <translation>нет: напрямую по каналу</translation>
    </message>
    <message>
        <source>O&amp;n-link</source>
        <translation>На &amp;канале</translation>
    </message>
    <message>
        <source>On-link</source>
        <translation>На канале</translation>
    </message>
    <message>
        <source>The gateway is on the interface&apos;s link even outside its networks</source>
        <translation>Шлюз находится на канале интерфейса, даже вне его сетей</translation>
    </message>
    <message>
        <source>The route tool&apos;s answer</source>
        <translation>Ответ программы route</translation>
    </message>
</context>
<context>
    <name>RouteForm</name>
    <message>
        <source>Enter a prefix such as 10.1.0.0/16 or 2001:db8::/48</source>
        <translation>Введите префикс, например 10.1.0.0/16 или 2001:db8::/48</translation>
    </message>
    <message>
        <source>Not an IPv4 or IPv6 address before “/”</source>
        <translation>Перед «/» не адрес IPv4 или IPv6</translation>
    </message>
    <message>
        <source>The prefix length is 0 to %1</source>
        <translation>Длина префикса — от 0 до %1</translation>
    </message>
    <message>
        <source>Host bits are set: the prefix is %1</source>
        <translation>Заданы биты узла: префикс — %1</translation>
    </message>
    <message>
        <source>Not an IPv4 or IPv6 address</source>
        <translation>Не адрес IPv4 или IPv6</translation>
    </message>
    <message>
        <source>An IPv6 destination needs an IPv6 gateway</source>
        <translation>Для назначения IPv6 нужен шлюз IPv6</translation>
    </message>
    <message>
        <source>An IPv4 destination needs an IPv4 gateway</source>
        <translation>Для назначения IPv4 нужен шлюз IPv4</translation>
    </message>
    <message>
        <source>A route of type %1 has no gateway</source>
        <translation>У маршрута типа %1 нет шлюза</translation>
    </message>
    <message>
        <source>not on %1&apos;s networks; add `onlink` if that is meant</source>
        <translation>не в сетях %1; добавьте `onlink`, если так и задумано</translation>
    </message>
    <message>
        <source>No interface of this name</source>
        <translation>Нет интерфейса с таким именем</translation>
    </message>
    <message>
        <source>A route of type %1 has no interface</source>
        <translation>У маршрута типа %1 нет интерфейса</translation>
    </message>
    <message>
        <source>A route without a gateway needs its interface</source>
        <translation>Маршруту без шлюза нужен интерфейс</translation>
    </message>
    <message>
        <source>An on-link gateway needs its interface</source>
        <translation>Шлюзу на канале нужен интерфейс</translation>
    </message>
    <message>
        <source>A link-local gateway needs its interface</source>
        <translation>Шлюзу link-local нужен интерфейс</translation>
    </message>
    <message>
        <source>A number from 0 to 4294967295</source>
        <translation>Число от 0 до 4294967295</translation>
    </message>
    <message>
        <source>A table number from 1 to 4294967295, or a name from rt_tables</source>
        <translation>Номер таблицы от 1 до 4294967295 или имя из rt_tables</translation>
    </message>
    <message>
        <source>One of unicast, blackhole, unreachable, prohibit, throw</source>
        <translation>Один из типов unicast, blackhole, unreachable, prohibit, throw</translation>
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
    <name>RouteTool</name>
    <message>
        <source>The route addition failed: %1</source>
        <translation>Не удалось добавить маршрут: %1</translation>
    </message>
    <message>
        <source>The route deletion failed: %1</source>
        <translation>Не удалось удалить маршрут: %1</translation>
    </message>
    <message>
        <source>The route deletion failed: %1 Part of the deletion could not be undone.</source>
        <translation>Не удалось удалить маршрут: %1 Часть удаления не удалось отменить.</translation>
    </message>
    <message>
        <source>The route change failed: %1</source>
        <translation>Не удалось изменить маршруты: %1</translation>
    </message>
    <message>
        <source>The stored routes could not be restored: %1</source>
        <translation>Не удалось восстановить сохранённые маршруты: %1</translation>
    </message>
    <message>
        <source>The stored route %1 could not be restored: %2</source>
        <translation>Не удалось восстановить сохранённый маршрут %1: %2</translation>
    </message>
    <message>
        <source>The stored line %1 of %2 could not be read: %3</source>
        <translation>Не удалось прочитать строку %1 файла %2: %3</translation>
    </message>
    <message>
        <source>The routes could not be listed: %1</source>
        <translation>Не удалось получить список маршрутов: %1</translation>
    </message>
    <message>
        <source>The stored routes could not be listed: %1</source>
        <translation>Не удалось получить список сохранённых маршрутов: %1</translation>
    </message>
    <message>
        <source>No such route.</source>
        <translation>Такого маршрута нет.</translation>
    </message>
    <message>
        <source>No interface %1.</source>
        <translation>Нет интерфейса %1.</translation>
    </message>
    <message>
        <source>The network mask %1 is not contiguous.</source>
        <translation>Маска сети %1 не является непрерывной.</translation>
    </message>
    <message>
        <source>The specified mask parameter is invalid. (Destination &amp; Mask) != Destination.</source>
        <translation>Указанная маска недопустима: (Destination &amp; Mask) != Destination.</translation>
    </message>
    <message>
        <source>Missing network mask after MASK.</source>
        <translation>После MASK не указана маска сети.</translation>
    </message>
    <message>
        <source>Bad network mask: &quot;%1&quot;.</source>
        <translation>Неверная маска сети: «%1».</translation>
    </message>
    <message>
        <source>Missing destination. %1</source>
        <translation>Не указано назначение. %1</translation>
    </message>
    <message>
        <source>Bad destination address: &quot;%1&quot;.</source>
        <translation>Неверный адрес назначения: «%1».</translation>
    </message>
    <message>
        <source>Bad gateway address: &quot;%1&quot;.</source>
        <translation>Неверный адрес шлюза: «%1».</translation>
    </message>
    <message>
        <source>Missing metric after METRIC.</source>
        <translation>После METRIC не указана метрика.</translation>
    </message>
    <message>
        <source>Bad metric: &quot;%1&quot; (1 to 9999).</source>
        <translation>Неверная метрика: «%1» (от 1 до 9999).</translation>
    </message>
    <message>
        <source>Missing interface index after IF.</source>
        <translation>После IF не указан индекс интерфейса.</translation>
    </message>
    <message>
        <source>Bad metric: &quot;%1&quot; (0 to 4294967295).</source>
        <translation>Неверная метрика: «%1» (от 0 до 4294967295).</translation>
    </message>
    <message>
        <source>Missing interface after IF.</source>
        <translation>После IF не указан интерфейс.</translation>
    </message>
    <message>
        <source>Bad interface name: &quot;%1&quot;.</source>
        <translation>Неверное имя интерфейса: «%1».</translation>
    </message>
    <message>
        <source>Bad interface index: &quot;%1&quot;.</source>
        <translation>Неверный индекс интерфейса: «%1».</translation>
    </message>
    <message>
        <source>Missing MASK after the destination. %1</source>
        <translation>После назначения не указано MASK. %1</translation>
    </message>
    <message>
        <source>Missing gateway. %1</source>
        <translation>Не указан шлюз. %1</translation>
    </message>
    <message>
        <source>Unexpected argument: &quot;%1&quot;. %2</source>
        <translation>Лишний аргумент: «%1». %2</translation>
    </message>
    <message>
        <source>Unknown command: &quot;%1&quot;. %2</source>
        <translation>Неизвестная команда: «%1». %2</translation>
    </message>
    <message>
        <source>Cannot find the route tool&apos;s own path.</source>
        <translation>Не удалось найти путь к самой программе route.</translation>
    </message>
    <message>
        <source>Cannot run %1: %2</source>
        <translation>Не удалось запустить %1: %2</translation>
    </message>
    <message>
        <source>pkexec ended by a signal.</source>
        <translation>pkexec завершён сигналом.</translation>
    </message>
    <message>
        <source>The authentication was dismissed.</source>
        <translation>Аутентификация отменена.</translation>
    </message>
    <message>
        <source>Not authorised to change routes.</source>
        <translation>Нет разрешения изменять маршруты.</translation>
    </message>
    <message>
        <source>Cannot read %1: %2</source>
        <translation>Не удалось прочитать %1: %2</translation>
    </message>
    <message>
        <source>Cannot open %1: %2</source>
        <translation>Не удалось открыть %1: %2</translation>
    </message>
    <message>
        <source>Cannot create %1: %2</source>
        <translation>Не удалось создать %1: %2</translation>
    </message>
    <message>
        <source>Cannot lock %1: %2</source>
        <translation>Не удалось заблокировать %1: %2</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>Не удалось записать %1: %2</translation>
    </message>
    <message>
        <source>%1 is not a directory; the store is not used.</source>
        <translation>%1 не является каталогом; хранилище не используется.</translation>
    </message>
    <message>
        <source>%1 is not a regular file; the store is not used.</source>
        <translation>%1 не является обычным файлом; хранилище не используется.</translation>
    </message>
    <message>
        <source>%1 belongs to user %2, not to root; the store is not used.</source>
        <translation>%1 принадлежит пользователю %2, а не root; хранилище не используется.</translation>
    </message>
    <message>
        <source>%1 belongs to user %2, not to root or user %3; the store is not used.</source>
        <translation>%1 принадлежит пользователю %2, а не root или пользователю %3; хранилище не используется.</translation>
    </message>
    <message>
        <source>%1 is writable by group or others; the store is not used.</source>
        <translation>%1 доступен для записи группе или другим; хранилище не используется.</translation>
    </message>
    <message>
        <source>%1 is a symbolic link; the store is not used.</source>
        <translation>%1 является символической ссылкой; хранилище не используется.</translation>
    </message>
    <message>
        <source>%1 is held by another process; gave up after %2 seconds.</source>
        <translation>%1 занят другим процессом; ожидание прекращено через %2 с.</translation>
    </message>
    <message>
        <source>Bad destination prefix: &quot;%1&quot;.</source>
        <translation>Неверный префикс назначения: «%1».</translation>
    </message>
    <message>
        <source>The gateway %1 is not an address of the destination&apos;s family.</source>
        <translation>Шлюз %1 — адрес не того семейства, что назначение.</translation>
    </message>
    <message>
        <source>Bad source address: &quot;%1&quot;.</source>
        <translation>Неверный адрес источника: «%1».</translation>
    </message>
    <message>
        <source>The source %1 is not an address of the destination&apos;s family.</source>
        <translation>Источник %1 — адрес не того семейства, что назначение.</translation>
    </message>
    <message>
        <source>An on-link route needs an interface.</source>
        <translation>Маршруту без шлюза нужен интерфейс.</translation>
    </message>
    <message>
        <source>The link-local gateway %1 needs an interface.</source>
        <translation>Шлюзу %1 с локальным адресом канала нужен интерфейс.</translation>
    </message>
    <message>
        <source>A route of type %1 takes no gateway; write %2 in its place.</source>
        <translation>У маршрута типа %1 нет шлюза; вместо него укажите %2.</translation>
    </message>
    <message>
        <source>A route of type %1 takes no gateway.</source>
        <translation>У маршрута типа %1 нет шлюза.</translation>
    </message>
    <message>
        <source>A route of type %1 takes no interface.</source>
        <translation>У маршрута типа %1 нет интерфейса.</translation>
    </message>
    <message>
        <source>Bad table: &quot;%1&quot; (1 to 4294967295, or a name from rt_tables).</source>
        <translation>Неверная таблица: «%1» (от 1 до 4294967295 или имя из rt_tables).</translation>
    </message>
    <message>
        <source>Bad route type: &quot;%1&quot; (unicast, blackhole, unreachable, prohibit or throw).</source>
        <translation>Неверный тип маршрута: «%1» (unicast, blackhole, unreachable, prohibit или throw).</translation>
    </message>
    <message>
        <source>Bad protocol: &quot;%1&quot; (0 to 255, or a name from rt_protos).</source>
        <translation>Неверный протокол: «%1» (от 0 до 255 или имя из rt_protos).</translation>
    </message>
    <message>
        <source>Missing value after %1.</source>
        <translation>После %1 не указано значение.</translation>
    </message>
    <message>
        <source>%1 is given twice.</source>
        <translation>%1 указано дважды.</translation>
    </message>
    <message>
        <source>Unknown word: &quot;%1&quot;.</source>
        <translation>Неизвестное слово: «%1».</translation>
    </message>
    <message>
        <source>Several routes to %1, none of them with metric %2: %3.</source>
        <translation>Несколько маршрутов к %1, ни у одного нет метрики %2: %3.</translation>
    </message>
    <message>
        <source>The route change failed: %1 Part of the change could not be undone.</source>
        <translation>Не удалось изменить маршрут: %1 Часть изменения не удалось отменить.</translation>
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
