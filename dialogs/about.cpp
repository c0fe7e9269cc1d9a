// The About window. (Being built.)
#include "dialogs/about.h"

TAbout::TAbout(QWidget* parent) : QDialog(parent) { setObjectName(QStringLiteral("About")); }
void TAbout::StanPoczatkowy() {}
void TAbout::Label6Click() {}
void TAbout::Label3Click() {}
void TAbout::Label7Click() {}
QString TAbout::AdresWww() { return QString(); }
QString TAbout::LinkPocztyBiura() { return QString(); }
QString TAbout::LinkPocztySerwisu() { return QString(); }
