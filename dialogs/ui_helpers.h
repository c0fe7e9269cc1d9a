// What every window of the program shares in its look: the text face, the
// colours of the system, and the naming of controls.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

// The windows' text face at `pixels` height. The face the layout was drawn for
// ("MS Sans Serif") is not on Linux; Liberation Sans has the metrics of the
// common Windows sans-serif faces.
inline QFont Czcionka(int pixels, bool bold = false) {
  QFont f(QStringLiteral("Liberation Sans"));
  f.setStyleHint(QFont::SansSerif);
  f.setPixelSize(pixels);
  f.setBold(bold);
  return f;
}

// Gives a control its name as object name (tests find it by that name) and
// returns it.
template <typename T>
T* Nazwany(T* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

// Colours of the system.
namespace kolory {
inline const QColor Czerwony(255, 0, 0);
inline const QColor Zolty(255, 255, 0);
inline const QColor Limonkowy(0, 255, 0);
inline const QColor ZielonyStatusu(0, 208, 0);
inline const QColor Akwamaryna(0, 255, 255);
inline const QColor ZielonyPieniadza(192, 220, 192);
inline const QColor PodpowiedzTlo(255, 255, 225);  // pale-yellow tooltip background
inline const QColor Bialy(255, 255, 255);
inline const QColor Kremowy(255, 251, 240);  // the password box of the edit-panel dialog
}  // namespace kolory
