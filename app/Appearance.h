// Fonts and icon of the window.
#pragma once

#include <QFont>
#include <QIcon>

// "Tahoma", 11 pixels (8 point at 96 dpi). Where the system has no Tahoma, Wine's copy (which
// has the Turkish letters) is registered; failing that, the system's sans-serif font stands in.
QFont WindowFont();
// "Courier New" 9 point, or its metric-compatible stand-in Liberation Mono.
QFont MemoFont();
// Placeholder application icon, drawn at the usual sizes.
QIcon AppIcon();
