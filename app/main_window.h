// The main window: the settings tab (the configuration being edited), the
// connection status, the panel exchanges, the settings files, the language and
// the memory view. Member functions live in files by concern:
//   main_window.cpp     construction, start-up, closing, event routing
//   main_window_form.cpp  the form: controls, places, fonts, colours, menu
//   message_box.cpp     the message box and the error box
//   language.cpp        language selection and the captions
//   monitor.cpp         the one-second connection monitor
//   password.cpp        the installer password (entry and change)
//   panel_read_write.cpp  reading and writing the configuration
//   card_editing.cpp    card and opening-code editing, card capture
//   card_duplicates.cpp the questions about a card that sits in two slots
//   settings_file.cpp   Open, Save, Save as, the close question, the snapshot
//   memory_view.cpp     the memory-state page
//   aux_windows.cpp     About, USB instructions, version check
//   cable_rights.cpp    telling the user once of a cable the system will not open
// Beside them: in accessibility.h, what screen readers are told of the window
// (accessibility.cpp) and how they read the memory grid (memory_grid_accessible.cpp);
// in startup.h, the choices made before the window exists (arguments, demo
// mode); in radio_group.h, the settings tab's groups of radio buttons.
#pragma once

#include <QColor>
#include <QMainWindow>
#include <QMessageBox>
#include <QString>
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "config/configuration.h"
#include "config/station_probe.h"
#include "dialogs/ui_helpers.h"
#include "link/ftdi_driver.h"
#include "link/link_thread.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFileDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTableWidget;
class QTimer;
class TLinkClock;
class TQAVFTDI;
class TRadioGroup;
class TMain;
struct TWynikWczytania;

// The application title: the main window's caption and every message box's default caption.
inline const QString kTytulAplikacji = QStringLiteral("Vestino PRO v1.0");

// What the window's link is made with: its driver (from CreateDriver() when
// empty; called on the link's thread) and its clock (the one in use at start-up
// when none is given).
struct TZrodloLacza {
  DriverSource Sterownik;
  TLinkClock* Zegar = nullptr;
};

// Mode of the password dialog: true = only take a password into use, false = write a new one.
extern bool Haslo_bez_zapisu;

// The snapshot of the configuration.
class TKontrolki {
 public:
  explicit TKontrolki(TMain* main) : main_(main) {}
  void Zapamietaj();      // take the snapshot from the controls
  bool Porownaj() const;  // true when the controls hold exactly the snapshot's values

  int Wyjscie = 0;
  int Sterowanie = 0;
  int Otwieranie = 0;
  int Opoznienie = 0;
  bool Blokada = false;
  std::array<std::array<QString, 11>, 4> Karty;  // [owner][0] code, [owner][1..10] cards

 private:
  TMain* main_;
};

// A part of the windows built on first use and kept afterwards; used like a
// pointer to it. Start-up builds only what the first paint shows: the file
// dialogs, the memory grid, the About, USB and edit-panel dialogs wait until
// something reaches them (a file dialog alone costs about as much as the rest
// of the main window together).
template <typename T>
class TNaZadanie {
 public:
  // How to build the part; forgets one built before (its owner has deleted it).
  void Przygotuj(std::function<T*()> make) {
    make_ = std::move(make);
    obj_ = nullptr;
  }
  T* get() const {
    if (!obj_ && make_) obj_ = make_();
    return obj_;
  }
  operator T*() const { return get(); }
  T* operator->() const { return get(); }
  bool Zbudowany() const { return obj_ != nullptr; }

 private:
  std::function<T*()> make_;
  mutable T* obj_ = nullptr;  // owned by its parent widget
};

// Message-box icon kinds, in the order callers number them.
enum TMsgDlgType { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3, mtCustom = 4 };
// MessageBox's button sets (its messButtons) and the results it returns.
enum TPrzyciskiOkna { PrzyciskiOk = 0, PrzyciskiTakNieAnuluj = 3, PrzyciskiTakNie = 4 };
enum TOdpowiedzOkna { OdpowiedzOk = 1, OdpowiedzAnuluj = 2, OdpowiedzTak = 6, OdpowiedzNie = 7 };

class TMain : public QMainWindow {
  Q_OBJECT
 public:
  explicit TMain(QWidget* parent = nullptr, TZrodloLacza zrodlo = {});
  ~TMain() override;

  // ---- controls (each carries its name as object name) ----------------------
  QTabWidget* PageControl2 = nullptr;
  QWidget* TabSheet10 = nullptr;
  QWidget* TabSheet11 = nullptr;
  QStatusBar* StatusBar1 = nullptr;

  TRadioGroup* RadioGroup_Wyjscie_EZ_TR = nullptr;
  TRadioGroup* RadioGroup_Wyjscie_EZ_PK = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QLabel* Label267 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QLabel* Label262 = nullptr;
  QComboBox* ComboBox2 = nullptr;
  QCheckBox* CheckBox1 = nullptr;

  QGroupBox* Modul_KRD = nullptr;
  QFrame* Panel_pod_haslem = nullptr;
  QLabel* Label_haslo = nullptr;
  QLineEdit* Edit_haslo = nullptr;
  QPushButton* Button_zmien_haslo = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;

  // Owner o: 0..2 apartments 1..3, 3 the administrator.
  std::array<QGroupBox*, 4> GroupBox_Ustawienia{};  // GroupBox_Ustawienia_Lokalu1..3, _Administratora
  std::array<QLabel*, 4> LabelKodu{};               // Label00, Label11, Label22, Label33
  std::array<QLineEdit*, 4> Edit_kod_lokalu{};      // Edit_kod_lokalu_1..4 (index o)
  std::array<TRadioGroup*, 4> Radio_group_Karty{};  // Radio_group_Karty0..3
  std::array<QLineEdit*, 40> EditKarty{};           // Edit00..Edit39, index k = 10 * o + slot

  QGroupBox* GroupBox2 = nullptr;
  QLineEdit* Pokaz_poloczenie = nullptr;
  QLabel* LabelPolacz = nullptr;
  QLabel* LabelProgres = nullptr;
  QGroupBox* PanelButtons = nullptr;
  QPushButton* ButtonDodaj = nullptr;
  QPushButton* ButtonKasuj = nullptr;

  TNaZadanie<QTableWidget> StringGrid1;  // the memory page's grid, built when the page is first turned to

  QMenu* Plik1 = nullptr;
  QAction* Otwrz1 = nullptr;
  QAction* Zapisz1 = nullptr;
  QAction* Zapiszjako1 = nullptr;
  QAction* KopieStacji1 = nullptr;  // "Station backups...": Open, in the folder of the copies
  QAction* MenuKreska1 = nullptr;
  QAction* Wyjcie1 = nullptr;
  QMenu* Jezyk = nullptr;
  std::array<QAction*, 6> JezykN{};  // Jezyk0..Jezyk5, index = language number
  QMenu* Test1 = nullptr;
  QMenu* About1 = nullptr;
  QAction* OUSB1 = nullptr;
  QAction* Onas1 = nullptr;
  QAction* SprWersj2 = nullptr;

  TNaZadanie<QFileDialog> OpenDialog1;
  TNaZadanie<QFileDialog> SaveDialog1;
  QTimer* TimerCheck = nullptr;

  // ---- state ------------------------------------------------------------------
  bool Busy = false;
  bool setdefpas = true;
  // The link, on a thread of its own: the window hands it whole exchanges.
  std::unique_ptr<TWatekLacza> QAVFTDI;
  QString Co_polaczono;
  bool polaczony = false;
  int numer_lok = 0;
  int numer_odcz = 0;
  TWynikProby W_LabelPolacz = TWynikProby::BrakPolaczenia;  // what the status label shows (monitor, language)
  bool udalosie = false;
  QString Plik_Zapisu;
  std::unique_ptr<TKontrolki> Kontrolki;
  bool NeedSave = false;
  // The configuration as the station held it after the last successful read
  // from or write to it; nothing before the first. NeedSave is derived from it.
  std::optional<TKonfiguracja> StanStacji;
  // Per card box: the text it held before the user's typing that has not been
  // checked yet (the text No puts back).
  std::array<QString, 40> KartaPrzedZmiana{};
  bool PytanieODuplikacie = false;  // a duplicate question is open
  // Operations asked for while another held the link, in the order asked.
  // Each starts when the holder lets go and no dialog of the window is up.
  std::deque<std::function<void()>> OczekujaceWymiany;
  // The window was asked to close while an operation ran: after it and its
  // result dialogs, the close question comes.
  bool ZamknijPoWymianie = false;
  // The close question's "send changes" started a write: the close goes on
  // when the write has succeeded (and stays off when it failed).
  bool ZamknijPoZapisie = false;
  // The close goes on after that write: the question about sending is answered.
  bool PrzeslanieRozstrzygniete = false;
  // Per card box: a capture into it runs or waits for the link.
  std::array<bool, 40> KartaCzeka{};
  // User-started operations (read, write, capture, password change) running
  // or waiting for the link: while there are any, the controls stay locked;
  // what they locked comes back when the last one ends.
  int OperacjeUzytkownika = 0;
  bool OperacjaTrwa() const { return OperacjeUzytkownika > 0; }
  struct TStanMenu {
    bool Otworz = false, Zapisz = false, ZapiszJako = false, Kopie = false;
  } MenuPrzedOperacja;

  // ---- construction, start-up, closing (main_window.cpp); message and error box (message_box.cpp) ----
  void FormCreate();
  int MessageBox(const QString& messText, const QString& messCaption, int messButtons, TMsgDlgType messtype);
  void Wyjcie1Click();
  QLineEdit* KartaBox(int owner, int slot) const { return EditKarty[static_cast<size_t>(10 * owner + slot)]; }
  // The configuration the controls hold, and putting one into the controls.
  TKonfiguracja Konfiguracja() const;
  void UstawKonfiguracje(const TKonfiguracja& k);
  // The platform's plain box over `parent`: the application title as
  // caption, `text` as plain text, one OK button named "OK"; the box is named
  // `nazwa`. The plain notices of the settings page and of the password
  // dialog are such boxes without an icon.
  static void PokazProstyKomunikat(QWidget* parent, const QString& text,
                                   QMessageBox::Icon icon = QMessageBox::NoIcon,
                                   const QString& nazwa = QStringLiteral("ProstyKomunikat"));
  // The error box of the application (UnableToWrite and the reason), a plain box with the error icon.
  void PokazBlad(const QString& text);
  // Sets a label's or box's background and repaints it at once.
  static void UstawTlo(QWidget* w, const QColor& colour);
  static void UstawKolorCzcionki(QWidget* w, const QColor& colour);
  static QColor KolorCzcionki(const QWidget* w);
  // The link for an operation: taken at once when nothing holds Busy and no
  // dialog of the window is up, else `start` runs as soon as the holder lets
  // go and the dialog has closed (in the order asked). `start` begins with
  // Busy set and must end, at once or from its job's completion, with
  // ZwolnijLacze().
  void ZajmijLacze(std::function<void()> start);
  // Clears Busy; the next operation asked for, or a close asked for meanwhile,
  // follows from the event loop once no dialog of the window is up.
  void ZwolnijLacze();
  // Starts what waits for the link, when nothing holds it and no dialog is up.
  void UruchomOczekujace();
  // An operation holds the link or waits for it.
  bool WymianaTrwa() const { return Busy || !OczekujaceWymiany.empty(); }
  // A user-started operation is asked for: the station's controls locked, the
  // file and language menus off, the progress text `tekst` shown on aqua, and
  // the hourglass on while the window waits for the station (`klepsydra`; not
  // for the password change, whose dialog waits for the user). When it ends,
  // OdblokujPoOperacji (with the same `klepsydra`) puts everything back as it
  // was, once no other such operation waits.
  void ZablokujDoOperacji(int tekst, bool klepsydra = true);
  void OdblokujPoOperacji(bool klepsydra = true);
  // A user-started operation from start to end: ZablokujDoOperacji, then the
  // link (ZajmijLacze); once the link is taken, the locked face for `tekst`
  // and `start`, which hands the operation's job to the link (or, for the
  // password change, opens its dialog). Nothing starts once the link is gone
  // (the window has closed). The operation ends, after its outcome has been
  // shown, with ZakonczOperacje (the same `klepsydra`): the link is let go,
  // then the controls come back.
  void RozpocznijOperacje(int tekst, std::function<void()> start, bool klepsydra = true);
  void ZakonczOperacje(bool klepsydra = true);
  // The locked face for the operation that now starts (a tick that ended
  // meanwhile may have changed it).
  void PokazOperacje(int tekst);
  // The progress label's normal face: button colour, no text.
  void WyczyscPostep();
  // The hourglass over the whole screen while the window waits for the
  // station; each Wlacz is ended by one Wylacz (the window ends those left
  // when it goes).
  void KlepsydraWlacz();
  void KlepsydraWylacz();
  int Klepsydry = 0;

  // ---- language (language.cpp) --------------------------------------------------
  void Odczytaj_Nr_Jezyka_z_INI();
  void Zapisz_Nr_Jezyka_do_INI();
  void Ustaw_WJ_na_komponentach();
  void Wczytaj_WJ_do_tablicy();
  void JezykClick(int k);  // Jezyk0Click .. Jezyk5Click

  // ---- connection monitor (monitor.cpp) -------------------------------------------
  void TimerCheckTimer();
  void TimerCheckKoniec(const TProba& proba);  // the tick's end, once the probe is back
  // Ends a tick: the timer runs again unless a page or dialog holds the monitor off.
  void KoniecTicku();

  // ---- a cable the system will not open (cable_rights.cpp) -----------------------
  // Called with the link's account of a failed open: when the device is there
  // but this user may not open it, says so once per run, naming the device
  // and what to do (shown after the caller has finished, never inside it).
  void ZglosOdmoweOtwarcia(const TOpenReport& opis);
  bool OdmowaZgloszona = false;

  // ---- installer password (password.cpp) -------------------------------------
  void Ustaw_Formatke_Panelow_Edycji(int Nr_Panelu);
  void Button_zmien_hasloClick();           // entry mode
  void Button_zmien_i_zapisz_hasloClick();  // change mode
  // The password dialog's confirm step: takes the password into use (entry
  // mode) or hands the write of the new one to the link (change mode); the
  // completion says so and closes the dialog.
  void HasloZatwierdzone(const QString& haslo);
  void ZapisHaslaKoniec(const QString& haslo, bool ok);

  // ---- reading and writing the panel (panel_read_write.cpp) ------------------
  void Button1Click();
  // What the read brought: which parts arrived, and the configuration with them.
  struct TWynikOdczytu {
    bool Ustawienia = false;
    bool Kody = false;
    int WierszeKart = 0;  // card rows read (four cards each)
    TKonfiguracja K;
  };
  void OdczytKoniec(const TWynikOdczytu& w);
  // Asks, then hands the write to the link. false: the user said No.
  bool Button2Click();
  // What the write brought. Before it writes, the job keeps what the station
  // held as a copy (unless the user chose to go on without one).
  struct TWynikZapisuStacji {
    enum class TKopia { Bez, Zachowana, NieOdczytana, NieZapisana };
    TKopia Kopia = TKopia::Bez;
    QString SciezkaKopii;  // Zachowana: where the copy is
    QString BladKopii;     // NieZapisana: why not
    bool Zapisano = false;
  };
  void ZlecZapis(const TKonfiguracja& k, bool zKopia);
  void ZapisKoniec(const TKonfiguracja& zapisana, const TWynikZapisuStacji& w);

  // ---- card and code editing (card_editing.cpp) --------------------------------
  void Radio_group_KartyClick(int owner);             // Radio_group_Karty0Click .. 3Click
  void EditKartyClick(int owner, QLineEdit* box);     // Edit00Click, Edit10Click, Edit20Click, Edit30Click
  bool Edit00KeyPress(QLineEdit* box, QKeyEvent* e);  // true: the key is dropped
  bool Edit00KeyDown(QLineEdit* box, QKeyEvent* e);   // true: the key is handled
  void Edit00Change(QLineEdit* box);                  // the user edited a card box
  void Edit00DblClick(QLineEdit* box);
  void PrzechwycenieKoniec(int k, const QString& numer, bool poprawny);
  void ButtonDodajClick();
  void ButtonKasujClick();
  bool Edit_kod_lokalu_KeyDown(QLineEdit* box, QKeyEvent* e);  // true: the key is swallowed
  // Typing into a card box has ended (Enter, or the focus moved to another control).
  void Edit00Exit(QLineEdit* box);

  // ---- a card in two slots (card_duplicates.cpp) -------------------------------
  // Follows the card boxes' texts (construction).
  void PrzygotujKontroleDuplikatow();
  // Asked right before `nowy` is written into `box` (typed or captured) when
  // another slot holds the same card. true: write `nowy` (Yes has emptied the
  // other slots); false: the box keeps what it held (No).
  bool SprawdzDuplikatKarty(QLineEdit* box, const QString& nowy);
  // The check of what the user typed into card box k since the last check: No
  // puts the earlier text back. Nothing happens without such a change.
  void SprawdzWpisanaKarte(int k);
  // The same for every card box (before saving or closing).
  void SprawdzWpisaneKarty();
  // Remove on `box`: when another slot holds the same card, offers to empty it too.
  void ZapytajOUsuniecieDuplikatow(QLineEdit* box);
  // Lists every card held by more than one slot in one box (after Open).
  void PokazDuplikatyKart();

  // ---- settings file (settings_file.cpp) ---------------------------------------
  void Otwrz1Click();
  void Zapisz1Click();
  void Zapiszjako1Click();
  // Open, starting in the folder of the copies kept before each write.
  void KopieStacji1Click();
  bool Zapisz_Ustawienia_do_pliku();  // false when the file could not be written
  // Reads Plik_Zapisu into the controls, value by value, and says in one
  // notice which of its entries were not taken.
  void Odczytaj_Ustawienia_z_pliku();
  // The notice after a load: every entry the file holds whose value was not
  // taken, as section, key and value (the value shown as plain text); nothing
  // when every entry was taken.
  void PokazNiePrzyjeteWpisy(const TWynikWczytania& w);
  void FormCloseQuery(bool& CanClose);
  // Save as, telling a cancelled file dialog apart from a save that failed.
  enum class TWynikZapisu { Zapisano, Anulowano, Blad };
  TWynikZapisu ZapiszJako();

  // ---- memory view (memory_view.cpp) ----------------------------------------------
  void PageControl2Change();
  // The text weight of a cell of StringGrid1: the header row and column bold.
  void StringGrid1DrawCell(int ACol, int ARow, QFont& font) const;
  // Builds the memory page's grid: 17 x 17 cells, the first row and column the
  // hexadecimal headers, painted by StringGrid1DrawCell, named for assistive
  // technology in the current language.
  QTableWidget* ZbudujSiatke();

  // ---- auxiliary windows (aux_windows.cpp) ------------------------------------------
  void About1Click();
  void OUSB1Click();
  void SprWersj1Click();

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void ZbudujOkno();
  void ZbudujMenu();
  void ZbudujUstawienia();
  void ZbudujWlasciciela(int owner);
  void FormClose();
  TZrodloLacza zrodlo_;
};

// The windows of the program: the main window, and its three dialogs, each
// built when first used.
class TAbout;
class TO_USB;
class TForm_Panel_Edycji;
extern TMain* Main;
extern TNaZadanie<TAbout> About;
extern TNaZadanie<TO_USB> O_USB;
extern TNaZadanie<TForm_Panel_Edycji> Form_Panel_Edycji;

// Creates Main, and prepares About, O_USB and Form_Panel_Edycji to be built on
// first use as its children; releases them again.
void UtworzOkna(TZrodloLacza zrodlo = {});
void ZwolnijOkna();
