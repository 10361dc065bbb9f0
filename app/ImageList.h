#pragma once
// The window's pictures, drawn by this project (images/*.svg).
#include <QIcon>

class QMenuBar;
class QObject;
class ImageList;

// The 29 images of 16 x 16: index 0, then pairs of a coloured picture at an
// odd index followed by its greyed twin.
ImageList *LoadImageList(QObject *parent);
// The program's icon, 26 x 26.
QIcon ProgramIcon();
// Menu bar items show their image before their caption.
void UseMenuBarImages(QMenuBar *bar);
