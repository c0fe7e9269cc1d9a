// Accessible names, descriptions and label buddies of the main window, and the
// report of a changed connection status.
//
// A control without a name of its own is named by assistive technology after
// the group box it sits in, so the forty card boxes would all read as their
// owner's caption. Every input, button and group therefore gets a name built
// from the captions the window already shows: a card box is "<owner>, <slot>,
// <cards>" ("Button 1 Settings, 3., Cards"), a code box "<owner>, <opening
// code>". The names follow the language: they are set where the captions are.
#include "app/accessibility.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <utility>

#include "app/main_window.h"
#include "app/radio_group.h"
#include "lang/catalogue.h"
#include "lang/message_numbers.h"

namespace {

// The indicator's text last reported to assistive technology.
constexpr char kZgloszonyTekst[] = "zgloszonyTekstStanu";

TNadawcaDostepnosci g_nadawca = &QAccessible::updateAccessibility;

// Sets a name only when it differs, so that an unchanged name sends no event.
void Nazwij(QWidget* w, const QString& nazwa) {
  if (w && w->accessibleName() != nazwa) w->setAccessibleName(nazwa);
}

}  // namespace

// The indicator is empty only until the first tick; the status label says
// meanwhile that there is no connection.
QString NazwaWskaznika(const TMain& m) {
  const QString tekst = m.Pokaz_poloczenie->text();
  return NazwaDostepna({m.GroupBoxStanPolaczenia->title(), tekst.isEmpty() ? m.LabelPolacz->text() : tekst});
}

TNadawcaDostepnosci UstawNadawceDostepnosci(TNadawcaDostepnosci nadawca) {
  return std::exchange(g_nadawca, nadawca ? nadawca : &QAccessible::updateAccessibility);
}

QString NazwaDostepna(const QStringList& czesci) {
  QStringList wynik;
  for (const QString& c : czesci) {
    QString t = c.trimmed();
    if (t.endsWith(QLatin1Char(':'))) t.chop(1);
    t = t.trimmed();
    if (!t.isEmpty()) wynik << t;
  }
  return wynik.join(QStringLiteral(", "));
}

QString OpisPolaKarty(int jezyk) { return Komunikat(kom::OpisPolaKarty, jezyk); }

void Ustaw_Opisy_Dostepnosci(TMain& m) {
  // The pages and the groups: their captions without the framing blanks.
  Nazwij(m.StronaUstawien, NazwaDostepna({m.ZakladkiOkna->tabText(0)}));
  Nazwij(m.StronaPamieci, NazwaDostepna({m.ZakladkiOkna->tabText(1)}));
  for (QGroupBox* g : {static_cast<QGroupBox*>(m.RadioGroup_Wyjscie_EZ_TR),
                       static_cast<QGroupBox*>(m.RadioGroup_Wyjscie_EZ_PK), m.GroupBoxUstawieniaDodatkowe,
                       m.Modul_KRD, m.GroupBoxStanPolaczenia, m.PanelButtons})
    Nazwij(g, NazwaDostepna({g->title()}));

  // The drop-down lists are named by the labels beside them.
  m.LabelOtwieranie->setBuddy(m.ComboBoxOtwieranie);
  m.LabelOpoznienie->setBuddy(m.ComboBoxOpoznienie);
  Nazwij(m.ComboBoxOtwieranie, NazwaDostepna({m.LabelOtwieranie->text()}));
  Nazwij(m.ComboBoxOpoznienie, NazwaDostepna({m.LabelOpoznienie->text()}));

  // The installer password: the label lies on a panel of its own beside the box.
  m.Label_haslo->setBuddy(m.Edit_haslo);
  Nazwij(m.Edit_haslo, NazwaDostepna({m.Label_haslo->text()}));

  // The owners: group, opening code, card group, its ten items and ten boxes.
  const QString opis = OpisPolaKarty(Nr_Jezyka);
  for (size_t o = 0; o < 4; ++o) {
    const QString wlasciciel = m.GroupBox_Ustawienia[o]->title();
    const QString karty = m.Radio_group_Karty[o]->title();
    Nazwij(m.GroupBox_Ustawienia[o], NazwaDostepna({wlasciciel}));
    m.LabelKodu[o]->setBuddy(m.Edit_kod_lokalu[o]);
    Nazwij(m.Edit_kod_lokalu[o], NazwaDostepna({wlasciciel, m.LabelKodu[o]->text()}));
    TRadioGroup* grupa = m.Radio_group_Karty[o];
    Nazwij(grupa, NazwaDostepna({wlasciciel, karty}));
    for (int s = 0; s < grupa->Count(); ++s) {
      const QString miejsce = grupa->Item(s)->text();
      Nazwij(grupa->Item(s), NazwaDostepna({wlasciciel, miejsce}));
      QLineEdit* pole = m.KartaBox(static_cast<int>(o), s);
      Nazwij(pole, NazwaDostepna({wlasciciel, miejsce, karty}));
      // The hint stays as it is; the description speaks the window's language.
      if (pole->accessibleDescription() != opis) pole->setAccessibleDescription(opis);
    }
  }

  // The memory grid exists once its page has been turned to.
  if (m.SiatkaPamieci.Zbudowany()) Opisz_Siatke_Pamieci(m, m.SiatkaPamieci);

  // The indicator's name holds its text; a change of language renames it
  // without reporting a change of the connection.
  Nazwij(m.Pokaz_poloczenie, NazwaWskaznika(m));
}

void Opisz_Siatke_Pamieci(const TMain& m, QTableWidget* siatka) {
  Nazwij(siatka, NazwaDostepna({m.ZakladkiOkna->tabText(1)}));
  UdostepnijNaglowkiSiatki(siatka);
}

void ZglosStanPolaczenia(TMain& m) {
  QLineEdit* wskaznik = m.Pokaz_poloczenie;
  if (!wskaznik) return;
  const QString tekst = wskaznik->text();
  Nazwij(wskaznik, NazwaWskaznika(m));
  if (wskaznik->property(kZgloszonyTekst).toString() == tekst) return;
  wskaznik->setProperty(kZgloszonyTekst, tekst);
  QAccessibleEvent zmiana(wskaznik, QAccessible::NameChanged);
  g_nadawca(&zmiana);
}
