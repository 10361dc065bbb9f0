#pragma once
// The window's pictures, drawn by this project (images/*.svg).
#include <QIcon>
#include <QObject>

#include <array>
#include <optional>

class QMenuBar;
class QTabWidget;
class QWidget;

// The 16 x 16 images by what they show or where they are used. Each
// coloured picture is followed by its greyed twin; the number is the one in
// its file's name (images/NN-*.svg).
enum class Image {
    Trellis = 0,
    Globe = 1, GlobeGreyed,
    Folder = 3, FolderGreyed,
    Disk = 5, DiskGreyed,
    Printer = 7, PrinterGreyed,
    AddRoute = 9, AddRouteGreyed,             // a tick
    DeleteRoute = 11, DeleteRouteGreyed,      // a cross
    Refresh = 13, RefreshGreyed,
    About = 15, AboutGreyed,                  // an "i"
    Close = 17, CloseGreyed,                  // an exit door
    Copy = 19, CopyGreyed,
    DeleteRow = 21, DeleteRowGreyed,          // scissors
    PersistentTab = 23, PersistentTabGreyed,  // a key
    ActiveTab = 25, ActiveTabGreyed,          // a bolt
    FileMenu = 27, FileMenuGreyed,            // a form
};
constexpr int ImageCount = 29;

class ImageList : public QObject {
public:
    using QObject::QObject;
    std::array<QIcon, ImageCount> Images;
    QIcon Icon(Image image) const { return Images[std::size_t(image)]; }
};

// Loads the images; greyed twins are made from their coloured pictures.
ImageList *LoadImageList(QObject *parent);
// The program's icon, 26 x 26.
QIcon ProgramIcon();
// Menu bar items show their image before their caption.
void UseMenuBarImages(QMenuBar *bar);

// Has a control, menu or menu item show `image` of `images`, and remembers
// which one it shows.
void ShowImage(QObject *target, const ImageList *images, Image image);
void ShowTabImage(QTabWidget *tabs, QWidget *page, const ImageList *images, Image image);
// The image a control, menu item or tab page shows; none when none was set.
std::optional<Image> ImageOf(const QObject *target);
