// The program's badge (a star in a rounded square), drawn rather than shipped as a file so it
// stays sharp at every size: the top bar shows it small, the about box large.
#pragma once

#include <QPixmap>

QPixmap programBadge(int size);
