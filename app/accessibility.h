// What the main window tells assistive technology (screen readers): a name for
// every input, button and group in the window's language, the labels' buddies,
// the connection status as it changes, and the memory grid's headers.
#pragma once

#include <QString>

class TMain;
class QAccessibleEvent;
class QTableWidget;

// Names and describes the main window's controls in the current language and
// ties each label to the box it names. Called wherever the captions are set.
void Ustaw_Opisy_Dostepnosci(TMain& m);

// Renames the connection indicator after its current text and, when that text
// differs from the one last reported, tells assistive technology that it
// changed (so a screen reader speaks "Connected with panel"). Called once the
// monitor has shown the outcome of a tick.
void ZglosStanPolaczenia(TMain& m);
// The name of the connection indicator, as screen readers hear it.
QString NazwaWskaznika(const TMain& m);

// Where the reports go: QAccessible::updateAccessibility, which hands them to
// the desktop's accessibility bridge while one listens. Replaced by tests,
// which have no bridge; returns the one replaced.
using TNadawcaDostepnosci = void (*)(QAccessibleEvent*);
TNadawcaDostepnosci UstawNadawceDostepnosci(TNadawcaDostepnosci nadawca);

// The accessible name of a control built from caption parts: each part without
// its framing blanks and a trailing colon, the parts joined by ", ".
QString NazwaDostepna(const QStringList& czesci);

// The description of a card box in language `jezyk` (message
// kom::OpisPolaKarty of the catalogue).
QString OpisPolaKarty(int jezyk);

// Names the memory grid after its page's tab and lets assistive technology
// read its headers (UdostepnijNaglowkiSiatki). Called when the grid is built
// and wherever the captions are set once it exists.
void Opisz_Siatke_Pamieci(const TMain& m, QTableWidget* siatka);

// Lets assistive technology read the memory grid's first row and column as
// its column and row headers, and the 16 x 16 bytes as the table's cells.
void UdostepnijNaglowkiSiatki(QTableWidget* siatka);
