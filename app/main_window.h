// The main window: the settings tab (the configuration being edited), the
// connection status, the panel exchanges, the settings files, the language and
// the memory view. Member functions live in files by concern:
//   main_window.cpp     construction, start-up, closing, event routing
//   main_window_form.cpp  the form: controls, places, fonts, colours, menu
//   message_box.cpp     the message box and the error box
//   language.cpp        language selection and the captions
//   operations.cpp      how the window follows the station controller: one
//                       function draws the window from the controller's
//                       snapshot (locks, menus, status, progress text,
//                       hourglass); the outcome of each operation
//   monitor.cpp         the status line: what the connection monitor found
//   password.cpp        the installer password (entry and change)
//   panel_read_write.cpp  reading and writing the configuration
//   entry_names.h       the entries of the configuration as the window names them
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
#include <QPointer>
#include <QString>
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "config/configuration.h"
#include "config/station_jobs.h"
#include "config/station_probe.h"
#include "config/station_write.h"
#include "control/station_controller.h"
#include "dialogs/ui_helpers.h"
#include "link/ftdi_driver.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDialog;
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
class TDostepDoOkna;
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

class TMain : public QMainWindow, private TDaneOperacji {
  Q_OBJECT
 public:
  explicit TMain(QWidget* parent = nullptr, TZrodloLacza zrodlo = {});
  ~TMain() override;

  // The station controller: every operation's life. The window only reads it
  // and calls its verbs through its own handlers.
  const TSterownikStacji& Sterownik() const { return *sterownik_; }

  // ---- the user's actions (menus, buttons, boxes) ---------------------------------
  void ButtonOdczytClick();  // Read settings
  // Write settings: hands the write to the controller, which reads the
  // station first; the question, with what the write changes, follows.
  void ButtonZapisClick();
  void Button_zmien_hasloClick();           // the password the station expects (entry mode)
  void Button_zmien_i_zapisz_hasloClick();  // Change password (change mode)
  void ButtonDodajClick();
  void ButtonKasujClick();
  void Edit00DblClick(QLineEdit* box);  // capture a card into the box
  void Radio_group_KartyClick(int owner);
  void EditKartyClick(int owner, QLineEdit* box);
  void AkcjaOtworzClick();
  void AkcjaZapiszClick();
  void AkcjaZapiszJakoClick();
  void AkcjaKopieStacjiClick();  // Open, starting in the folder of the copies kept before each write
  void AkcjaZamknijClick();
  void JezykClick(int k);  // Jezyk0Click .. Jezyk5Click
  void ZakladkiOknaChange();
  void AkcjaONasClick();
  void AkcjaOUsbClick();
  void AkcjaSprawdzWersjeClick();
  // One tick of the monitor (the timer's handler).
  void TimerCheckTimer();

  // The configuration the controls hold, and putting one into the controls.
  TKonfiguracja Konfiguracja() const override;
  void UstawKonfiguracje(const TKonfiguracja& k);
  // The installer password in use (the password box's text).
  QString Haslo() const override;
  QLineEdit* KartaBox(int owner, int slot) const { return EditKarty[static_cast<size_t>(10 * owner + slot)]; }
  // The settings file in use (empty before the first Open or Save), and
  // whether the controls differ from what was last opened, saved or read.
  const QString& PlikZapisu() const { return Plik_Zapisu; }
  bool ZmienioneOdMigawki() const;
  // What the status label shows (the last tick's outcome) and the version
  // text of the last station that told it, in the current language.
  TWynikProby StanEtykiety() const { return sterownik_->WynikProby(); }
  QString TekstPolaczenia() const;
  // The owner and slot chosen for Add and Remove.
  int WybranyWlasciciel() const { return numer_lok; }
  int WybranySlot() const { return numer_odcz; }

  // The window's message box (kinds and results as TPrzyciskiOkna,
  // TOdpowiedzOkna), for the user's own questions. It is shown and the call
  // returns; `poOdpowiedzi` gets the answer from the main loop. What an
  // operation brings meanwhile waits until the answer.
  void MessageBox(const QString& messText, const QString& messCaption, int messButtons, TMsgDlgType messtype,
                  std::function<void(int)> poOdpowiedzi = {});
  // The same box for an operation's outcome, whose answer ends or continues
  // the operation (it holds nothing back).
  void PokazWynik(const QString& messText, const QString& messCaption, int messButtons, TMsgDlgType messtype,
                  std::function<void(int)> poOdpowiedzi);
  // The same with `lista` below the text, one entry a line, in a read-only
  // scrolling area (object name "Lista") that a screen reader names `opisListy`.
  void PokazWynikZLista(const QString& messText, const QString& messCaption, int messButtons,
                        TMsgDlgType messtype, const QString& opisListy, const QStringList& lista,
                        std::function<void(int)> poOdpowiedzi);
  // The platform's plain box over `parent`: the application title as
  // caption, `text` as plain text, one OK button named "OK"; the box is named
  // `nazwa`. A notice of the user's own, like MessageBox; `potem` runs once
  // it is answered.
  static void PokazProstyKomunikat(QWidget* parent, const QString& text,
                                   QMessageBox::Icon icon = QMessageBox::NoIcon,
                                   const QString& nazwa = QStringLiteral("ProstyKomunikat"),
                                   std::function<void()> potem = {});
  // The same for an operation's outcome: `poOk` runs once it is answered.
  static void PokazProstyWynik(QWidget* parent, const QString& text, std::function<void()> poOk,
                               QMessageBox::Icon icon = QMessageBox::NoIcon,
                               const QString& nazwa = QStringLiteral("ProstyKomunikat"));
  // The error box of the application (UnableToWrite and the reason), a plain box with the error icon.
  void PokazBlad(const QString& text, std::function<void()> potem = {});
  // Sets a label's or box's background and repaints it at once.
  static void UstawTlo(QWidget* w, const QColor& colour);
  static void UstawKolorCzcionki(QWidget* w, const QColor& colour);
  static QColor KolorCzcionki(const QWidget* w);
  // Prepares the edit-panel dialog of panel Nr_Panelu (3: Form_Panel_Edycji,
  // the password; 5: Form_Wersji, the update page): its size, and centred
  // over the window.
  void Ustaw_Formatke_Panelow_Edycji(int Nr_Panelu);
  // The text weight of a cell of SiatkaPamieci: the header row and column bold.
  void SiatkaPamieciDrawCell(int ACol, int ARow, QFont& font) const;

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  friend class TKontrolki;
  friend class TDostepDoOkna;  // the tests' one way to the controls
  friend void Ustaw_Opisy_Dostepnosci(TMain& m);
  friend void ZglosStanPolaczenia(TMain& m);
  friend QString NazwaWskaznika(const TMain& m);
  friend void Opisz_Siatke_Pamieci(const TMain& m, QTableWidget* siatka);
  friend void OznaczTrybDemo(TMain* main);

  // Gives the window its icon, once.
  void UstawIkone();
  bool ikonaCzeka_ = true;

  // A question of the user's own is open while this lives: the controller
  // holds what completes meanwhile until it is answered.
  class TPytanie {
   public:
    explicit TPytanie(TMain& m);
    ~TPytanie();
    TPytanie(const TPytanie&) = delete;
    TPytanie& operator=(const TPytanie&) = delete;
    // The question is answered (before the answer is acted on).
    void Zwolnij();

   private:
    QPointer<TSterownikStacji> s_;
  };
  // Shows a dialog that lives on between showings without a loop of its own;
  // `poZamknieciu` gets its result from the main loop. A user's question
  // (`pytanieUzytkownika`) holds what operations bring until it closes.
  void OtworzDialog(QDialog* dialog, bool pytanieUzytkownika, std::function<void(int)> poZamknieciu = {});

  // ---- controls (each carries its name as object name) ----------------------
  QTabWidget* ZakladkiOkna = nullptr;
  QWidget* StronaUstawien = nullptr;
  QWidget* StronaPamieci = nullptr;
  QStatusBar* PasekStanu = nullptr;

  TRadioGroup* RadioGroup_Wyjscie_EZ_TR = nullptr;
  TRadioGroup* RadioGroup_Wyjscie_EZ_PK = nullptr;
  QGroupBox* GroupBoxUstawieniaDodatkowe = nullptr;
  QLabel* LabelOtwieranie = nullptr;
  QComboBox* ComboBoxOtwieranie = nullptr;
  QLabel* LabelOpoznienie = nullptr;
  QComboBox* ComboBoxOpoznienie = nullptr;
  QCheckBox* CheckBoxBlokada = nullptr;

  QGroupBox* Modul_KRD = nullptr;
  QFrame* Panel_pod_haslem = nullptr;
  QLabel* Label_haslo = nullptr;
  QLineEdit* Edit_haslo = nullptr;
  QPushButton* Button_zmien_haslo = nullptr;
  QPushButton* ButtonOdczyt = nullptr;
  QPushButton* ButtonZapis = nullptr;

  // Owner o: 0..2 apartments 1..3, 3 the administrator.
  std::array<QGroupBox*, 4> GroupBox_Ustawienia{};  // GroupBox_Ustawienia_Lokalu1..3, _Administratora
  std::array<QLabel*, 4> LabelKodu{};               // Label00, Label11, Label22, Label33
  std::array<QLineEdit*, 4> Edit_kod_lokalu{};      // Edit_kod_lokalu_1..4 (index o)
  std::array<TRadioGroup*, 4> Radio_group_Karty{};  // Radio_group_Karty0..3
  std::array<QLineEdit*, 40> EditKarty{};           // Edit00..Edit39, index k = 10 * o + slot

  QGroupBox* GroupBoxStanPolaczenia = nullptr;
  QLineEdit* Pokaz_poloczenie = nullptr;
  QLabel* LabelPolacz = nullptr;
  QLabel* LabelProgres = nullptr;
  QGroupBox* PanelButtons = nullptr;
  QPushButton* ButtonDodaj = nullptr;
  QPushButton* ButtonKasuj = nullptr;

  TNaZadanie<QTableWidget> SiatkaPamieci;  // the memory page's grid, built when the page is first turned to

  QMenu* MenuPlik = nullptr;
  QAction* AkcjaOtworz = nullptr;
  QAction* AkcjaZapisz = nullptr;
  QAction* AkcjaZapiszJako = nullptr;
  QAction* AkcjaKopieStacji = nullptr;  // "Station backups...": Open, in the folder of the copies
  QAction* KreskaMenuPlik = nullptr;
  QAction* AkcjaZamknij = nullptr;
  QMenu* Jezyk = nullptr;
  std::array<QAction*, 6> JezykN{};  // Jezyk0..Jezyk5, index = language number
  QMenu* MenuTest = nullptr;
  QMenu* MenuInfo = nullptr;
  QAction* AkcjaOUsb = nullptr;
  QAction* AkcjaONas = nullptr;
  QAction* AkcjaSprawdzWersje = nullptr;

  TNaZadanie<QFileDialog> DialogOtworz;
  TNaZadanie<QFileDialog> DialogZapisz;

  // ---- the window's own state -------------------------------------------------
  // The station controller: the link's thread, the monitor's timer and every
  // operation's life.
  std::unique_ptr<TSterownikStacji> sterownik_;
  int numer_lok = 0;
  int numer_odcz = 0;
  // The number of ticks ended when the language was last applied: until the
  // next tick ends, the status label reads as the language puts the outcome.
  int jezykPoTyku_ = 0;
  QString Plik_Zapisu;
  std::unique_ptr<TKontrolki> Kontrolki;
  // Per card box: the text it held before the user's typing that has not been
  // checked yet (the text No puts back).
  std::array<QString, 40> KartaPrzedZmiana{};
  // The hourglass this window has put up (so that it takes down what it put
  // up; whether it shows is the controller's Klepsydra()).
  bool klepsydra_ = false;
  bool OdmowaZgloszona = false;

  // ---- construction, start-up, closing (main_window.cpp) ----------------------
  void FormCreate();
  void FormClose();
  void ZbudujOkno();
  void ZbudujMenu();
  void ZbudujUstawienia();
  void ZbudujWlasciciela(int owner);
  // The questions before the window closes; `mozna` tells whether it may.
  void FormCloseQuery(std::function<void(bool)> mozna);
  // The second of them: the settings changed since the last load or save.
  void ZapytajOZmienioneUstawienia(std::function<void(bool)> mozna);

  // ---- following the controller (operations.cpp) ---------------------------------
  // Draws the window from the controller's snapshot, in the current
  // language: locks, menus, the station's controls, the status line, the
  // progress text and the hourglass. Each time the snapshot changes, and
  // after a change of language or of the settings file.
  void PokazStan();
  // The status line's part of it (monitor.cpp).
  void PokazStanMonitora();
  // The caption names a settings file opened or saved: Save is usable (with
  // Plik_Zapisu empty, for a station copy opened, it asks for a name).
  bool PlikWTytule() const;
  // Each operation's outcome; the answer ends operation `id` (or goes on with it).
  void OdczytKoniec(int id, const TWynikOdczytu& w);
  void ZapisKoniec(int id, const TWynikZapisuStacji& w, const TKonfiguracja& zapisana);
  // The write has read the station: the question, with what it would change.
  void PotwierdzenieZapisu(int id, const TPlanZapisu& plan, bool ponownie);
  // A value of the settings file's entry `wpis` as the window shows it: a
  // setting as its control's caption reads, a free card slot as "(empty)".
  QString WartoscWOknie(const QString& wpis, const QString& tekst) const;
  // A write that did not fully take: the error names the entries the station
  // does not hold as written and the copy of its former configuration, and
  // offers to load that copy into the window; the answer ends operation `id`.
  void PokazBladZapisu(int id, const TWynikZapisuStacji& w);
  void PrzechwycenieKoniec(int id, int k, const TWynikPrzechwycenia& w);
  void ZapisHaslaKoniec(int id, const QString& haslo, const TWynikZmianyHasla& w);
  void PamiecKoniec(int id, const TOdczytPamieci& p);
  // The password dialog of operation `id` for entry (true) or change
  // (false), non-blocking; its end ends the operation.
  void PokazDialogHasla(int id, bool bezZapisu);
  void HasloZatwierdzone(int id, const QString& haslo);

  // ---- language (language.cpp) --------------------------------------------------
  void Odczytaj_Nr_Jezyka_z_INI();
  void Zapisz_Nr_Jezyka_do_INI();
  void Ustaw_WJ_na_komponentach();
  void Wczytaj_WJ_do_tablicy();

  // ---- connection monitor (monitor.cpp) -------------------------------------------
  void TimerCheckKoniec(const TProba& proba);  // what a tick's outcome sets off (not its drawing)

  // ---- a cable the system will not open (cable_rights.cpp) -----------------------
  // Called with the link's account of a failed open: when the device is there
  // but this user may not open it, says so once per run, naming the device
  // and what to do (shown after the caller has finished, never inside it).
  void ZglosOdmoweOtwarcia(const TOpenReport& opis);

  // ---- card and code editing (card_editing.cpp) --------------------------------
  bool Edit00KeyPress(QLineEdit* box, QKeyEvent* e);           // true: the key is dropped
  bool Edit00KeyDown(QLineEdit* box, QKeyEvent* e);            // true: the key is handled
  void Edit00Change(QLineEdit* box);                           // the user edited a card box
  bool Edit_kod_lokalu_KeyDown(QLineEdit* box, QKeyEvent* e);  // true: the key is swallowed
  // Typing into a card box has ended (Enter, or the focus moved to another control).
  void Edit00Exit(QLineEdit* box);

  // ---- a card in two slots (card_duplicates.cpp) -------------------------------
  // Follows the card boxes' texts (construction).
  void PrzygotujKontroleDuplikatow();
  std::array<QString, LiczbaKart> TekstyKart() const;
  int IndeksKarty(const QLineEdit* box) const;
  // The question whether card `nowy` may go into box k while the slots
  // `inne` hold it, with Yes emptying them; `poOdpowiedzi` learns the answer.
  // The user's own question (typed cards), or a capture's outcome (`wynik`).
  void ZapytajOPrzeniesienie(const QString& nowy, const std::vector<int>& inne,
                             std::function<void(bool)> poOdpowiedzi, bool wynik = false);
  // The check of what the user typed into card box k since the last check: No
  // puts the earlier text back. Nothing happens without such a change. True
  // when it asked; `poOdpowiedzi` then runs once the user has answered.
  bool SprawdzWpisanaKarte(int k, std::function<void()> poOdpowiedzi = {});
  // The same for every card box from `od` on (before saving or closing), one
  // question after another; `potem` runs when all are checked.
  void SprawdzWpisaneKarty(std::function<void()> potem, int od = 0);
  // Remove on `box`: when another slot holds the same card, offers to empty it
  // too; `potem` runs after (at once when nothing was asked).
  void ZapytajOUsuniecieDuplikatow(QLineEdit* box, std::function<void()> potem);
  // Lists every card held by more than one slot in one box (after Open).
  void PokazDuplikatyKart();

  // ---- settings file (settings_file.cpp) ---------------------------------------
  // Writes Plik_Zapisu; `zapisano` is false when the file could not be written.
  void Zapisz_Ustawienia_do_pliku(std::function<void(bool)> zapisano = {});
  // Reads Plik_Zapisu into the controls, value by value, and says in one
  // notice which of its entries were not taken.
  void Odczytaj_Ustawienia_z_pliku(std::function<void()> potem = {});
  // Open's work once `path` is chosen: a file that is no settings file is
  // refused with a notice; otherwise it becomes current and is loaded (a
  // station copy is loaded, but Save asks for a name). `tylkoIstniejacy`: a
  // file that is not there, or holds none of the entries, is refused too
  // (a copy offered for restoring is never a new file).
  void OtworzPlik(const QString& path, bool tylkoIstniejacy = false);
  // Makes `path` the current settings file: Save becomes usable and the caption names the file.
  void UstawBiezacyPlik(const QString& path);
  // Shows `dialog`; `poWyborze` gets the file chosen, or nothing when the user cancelled.
  void WybierzPlik(QFileDialog* dialog, std::function<void(const QString&)> poWyborze);
  // The notice after a load: every entry the file holds whose value was not
  // taken, as section, key and value (the value shown as plain text); nothing
  // when every entry was taken.
  void PokazNiePrzyjeteWpisy(const TWynikWczytania& w, std::function<void()> potem = {});
  // Both file dialogs start in the folder last opened or saved.
  void UstawFolderDialogow();
  // Save as, telling a cancelled file dialog apart from a save that failed.
  enum class TWynikZapisu { Zapisano, Anulowano, Blad };
  void ZapiszJako(std::function<void(TWynikZapisu)> wynik = {});

  // ---- memory view (memory_view.cpp) ----------------------------------------------
  // Builds the memory page's grid: 17 x 17 cells, the first row and column the
  // hexadecimal headers, painted by SiatkaPamieciDrawCell, named for assistive
  // technology in the current language.
  QTableWidget* ZbudujSiatke();

  TZrodloLacza zrodlo_;
};

// The windows of the program: the main window, and its dialogs, each built
// when first used: About, the USB instructions, the edit-panel dialog for the
// installer password and another of its kind for the update page.
class TAbout;
class TO_USB;
class TForm_Panel_Edycji;
extern TMain* Main;
extern TNaZadanie<TAbout> About;
extern TNaZadanie<TO_USB> O_USB;
extern TNaZadanie<TForm_Panel_Edycji> Form_Panel_Edycji;
extern TNaZadanie<TForm_Panel_Edycji> Form_Wersji;

// Creates Main, and prepares About, O_USB, Form_Panel_Edycji and Form_Wersji
// to be built on first use as its children; releases them again.
void UtworzOkna(TZrodloLacza zrodlo = {});
void ZwolnijOkna();
