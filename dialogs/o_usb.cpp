// The USB instructions window: how to connect the cable and give the program
// the right to open it, in Polish, English or German, and printing of that text.
#include "dialogs/o_usb.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QResizeEvent>
#include <QStandardPaths>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>
#include <algorithm>

#include "lang/catalogue.h"
#include "lang/message_numbers.h"

namespace {

// The constructor's geometry and resizeEvent's sums share this size: 790 wide and 451 high give
// texts of 780 by 375 and buttons at height 416 in both places. Changing one number means changing
// the other set with it.
constexpr int kSzerokosc = 790;  // client area as designed
constexpr int kWysokosc = 451;

// The instructions' face: Verdana is not on Linux; DejaVu Sans shares its
// wide, open letter shapes.
QFont CzcionkaInstrukcji() {
  // setFamilies replaces the single family given to the constructor with an ordered list. If
  // neither face is installed, the style hint still asks for a sans-serif.
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
  f.setStyleHint(QFont::SansSerif);
  f.setPixelSize(12);
  return f;
}

// The print face: about 8 points, as the small sans-serif of the window's print buffer.
QFont CzcionkaWydruku() {
  // The size is in points because the printer's resolution differs from the screen's: 8.25 points
  // are 11 pixels at 96 dots per inch, but 137.5 at 1200. A size fixed in pixels would shrink to
  // an unreadable print.
  QFont f(QStringLiteral("Liberation Sans"));
  f.setStyleHint(QFont::SansSerif);
  f.setPointSizeF(8.25);  // 11 pixels at 96 dots per inch
  return f;
}

// Makes one read-only text box owned by `parent`. The geometry is only the designed one, since
// resizeEvent sets it again, and FormShow decides which of the boxes is visible.
QPlainTextEdit* Memo(QWidget* parent, const char* name, const QString& text) {
  auto* m = new QPlainTextEdit(parent);
  m->setObjectName(QString::fromLatin1(name));
  m->setReadOnly(true);
  m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m->setFont(CzcionkaInstrukcji());
  m->setPlainText(text);
  m->setGeometry(8, 32, 780, 375);
  return m;
}

// Returns as soon as the dialog is up; the answer comes later through `wybrano`, true for print
// and false for cancel. `printer` is a bare pointer, so the caller must keep it alive until then;
// Button_drukujClick does so by holding it inside the callback.
void ZwyklyDialogDrukowania(QPrinter* printer, QWidget* parent, TO_USB::TWyborDrukarki wybrano) {
  auto* dlg = new QPrintDialog(printer, parent);
  dlg->setObjectName(QStringLiteral("DialogDrukuj"));
  dlg->setAttribute(Qt::WA_DeleteOnClose);
  // The range only sets up the dialog. Drukuj does not read it and prints every page the layout
  // makes.
  dlg->setMinMax(1, 1);
  dlg->setFromTo(1, 1);
  // One page range only; printing to a PDF file stays on offer (the only
  // choice where no printer is set up).
  dlg->setOptions(QAbstractPrintDialog::PrintToFile);
  // The choice is acted on from the event loop, once the dialog is gone; it
  // lives no longer than the window the dialog stands over.
  QObject::connect(dlg, &QDialog::finished, parent, [parent, wybrano = std::move(wybrano)](int wynik) {
    // `finished` comes for acceptance and for cancelling alike, so the callback hears of both and
    // can end the print request either way.
    QMetaObject::invokeMethod(
        parent, [wybrano, wynik] { wybrano(wynik == QDialog::Accepted); }, Qt::QueuedConnection);
  });
  dlg->open();
}

}  // namespace

// A replacement has to call the function it is given, at once or later, with the user's choice.
// Until it does, neither printing nor DrukZakonczony follows.
std::function<void(QPrinter*, QWidget*, TO_USB::TWyborDrukarki)> TO_USB::DialogDrukowania =
    ZwyklyDialogDrukowania;
// Asked on each click of the print button, so a printer set up while the window is open is
// noticed. An empty function counts as no printer.
std::function<bool()> TO_USB::JestDrukarka = TO_USB::DomyslnieJestDrukarka;

// Builds the children once, all owned by the window. The window title and the print button's
// caption are missing here because they depend on the language; FormShow sets them each time the
// window is shown.
TO_USB::TO_USB(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("O_USB"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint);
  // Set on the window before the children are made, so those without a font of their own take it
  // over; the title label uses a larger copy.
  QFont okno(QStringLiteral("Liberation Sans"));
  okno.setStyleHint(QFont::SansSerif);
  okno.setPixelSize(11);
  setFont(okno);

  LabelTytul = new QLabel(QStringLiteral("Info"), this);
  LabelTytul->setObjectName(QStringLiteral("LabelTytul"));
  QFont f1 = okno;
  f1.setPixelSize(16);
  LabelTytul->setFont(f1);
  LabelTytul->move(16, 8);
  LabelTytul->adjustSize();

  MemoPolski = Memo(this, "MemoPolski", TekstPolski());
  MemoAngielski = Memo(this, "MemoAngielski", TekstAngielski());
  MemoNiemiecki = Memo(this, "MemoNiemiecki", TekstNiemiecki());

  // A hidden buffer between Wydrukuj, which fills and clears it, and Drukuj, which reads its plain
  // text. The explicit hide keeps it from appearing with the other children when the window is
  // shown. Its font does not reach the paper: UlozDoDruku sets the print font on its own document.
  RichEditDruk = new QTextEdit(this);
  RichEditDruk->setObjectName(QStringLiteral("RichEditDruk"));
  RichEditDruk->setGeometry(8, 32, 780, 375);
  RichEditDruk->setAcceptRichText(false);
  RichEditDruk->setFont(CzcionkaWydruku());
  RichEditDruk->hide();

  ButtonZamknij = new QPushButton(QStringLiteral("OK"), this);
  ButtonZamknij->setObjectName(QStringLiteral("ButtonZamknij"));
  ButtonZamknij->setGeometry(304, 416, 137, 33);
  connect(ButtonZamknij, &QPushButton::clicked, this, &QDialog::accept);

  Button_drukuj = new QPushButton(this);
  Button_drukuj->setObjectName(QStringLiteral("Button_drukuj"));
  Button_drukuj->setGeometry(664, 416, 121, 33);
  connect(Button_drukuj, &QPushButton::clicked, this, [this] { Button_drukujClick(); });

  // The smallest width is 121 + 137 + 40 = 298. At the smallest height of 160 the texts still get
  // 160 - 76 = 84 pixels.
  setMinimumSize(Button_drukuj->width() + ButtonZamknij->width() + 40, 160);
  // Kept last because resizeEvent uses the texts and both buttons through their pointers, which
  // must be set by then.
  resize(kSzerokosc, kWysokosc);
}

// FormShow goes first, so the window appears with the captions and the text of the language in
// force now, even if it was last shown in another one.
void TO_USB::showEvent(QShowEvent* e) {
  FormShow();
  QDialog::showEvent(e);
}

void TO_USB::resizeEvent(QResizeEvent* e) {
  // The texts take the room the window gets; the buttons keep to its bottom.
  const int w = e->size().width();
  const int h = e->size().height();
  for (QWidget* m : {static_cast<QWidget*>(MemoPolski), static_cast<QWidget*>(MemoAngielski),
                     static_cast<QWidget*>(MemoNiemiecki), static_cast<QWidget*>(RichEditDruk)}) {
    // The hidden texts are sized too, so whichever one FormShow shows next already fits. The 76
    // pixels are the 32 above the texts and 44 below them for the buttons; the floor of 40 keeps
    // the size positive in a tiny window.
    m->setGeometry(8, 32, std::max(40, w - 10), std::max(40, h - 76));
  }
  // Half of any extra width goes to the left of the button: at 990 wide it stands at 304 + 200 / 2
  // = 404. The lower bound of 8 keeps it from leaving the window on the left.
  ButtonZamknij->move(std::max(8, 304 + (w - kSzerokosc) / 2), h - 35);
  // Keeps to the right edge: 126 less the button's own width of 121 leaves a gap of 5 pixels.
  Button_drukuj->move(w - 126, h - 35);
  QDialog::resizeEvent(e);
}

// The title set here is used again when printing, as the document's name, the PDF file's name and
// the title of the error box, so this has to run before a print.
void TO_USB::FormShow() {
  Button_drukuj->setText(Komunikat(kom::Drukuj));
  setWindowTitle(Komunikat(kom::OUsb));
  QPlainTextEdit* wlasny = TekstJezyka();
  // Every text is set one way or the other, so exactly one stays visible whatever was shown
  // before.
  for (QPlainTextEdit* m : {MemoPolski, MemoAngielski, MemoNiemiecki}) m->setVisible(m == wlasny);
}

// FormShow and Wydrukuj each ask for themselves, so the print follows the language number at the
// moment of printing.
QPlainTextEdit* TO_USB::TekstJezyka() const {
  switch (Nr_Jezyka) {
    case 0: return MemoPolski;
    case 2: return MemoNiemiecki;
    default: return MemoAngielski;  // English, and the languages without instructions of their own
  }
}

// Starts a print without waiting for it: sets up the printer, opens the dialog and returns. The
// answer leads to Wydrukuj or ends the request. DrukZakonczony marks the end in each case, whether
// there is no dialog to show, the user cancels, the print succeeds or the error box is closed;
// only a window destroyed meanwhile sends nothing.
void TO_USB::Button_drukujClick() {
  // The printer lives until the print has ended, whenever the dialog answers.
  auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
  printer->setDocName(windowTitle());
  if (!JestDrukarka || !JestDrukarka()) {
    // Nowhere to print: the dialog comes up set to a PDF file, named after
    // the window, in the user's documents folder.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents location may be unknown or name a folder that does not exist; the home folder
    // then takes its place, so the proposed file does not point into a missing folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QDir(folder).filePath(windowTitle() + QStringLiteral(".pdf")));
  }
  // With no dialog to ask, nothing is printed, but the end is still signalled so that whoever
  // waits for it is not left waiting.
  if (!DialogDrukowania) {
    emit DrukZakonczony();
    return;
  }
  // The dialog is replaceable and may answer after this window is gone. The guarded pointer turns
  // null then, and the answer is dropped.
  QPointer<TO_USB> self(this);
  // Capturing `printer` by value shares its ownership: it outlives this method, and lasts as long
  // as the dialog side keeps the callback.
  DialogDrukowania(printer.get(), this, [self, printer](bool drukuj) {
    if (!self) return;
    if (!drukuj) {
      emit self->DrukZakonczony();  // cancelled: nothing printed
      return;
    }
    self->Wydrukuj(printer);
  });
}

// Fills the buffer with the current language's text, prints it and empties the buffer again. Zero
// pages means failure; DrukZakonczony then waits until the user has closed the error box, instead
// of being sent here.
void TO_USB::Wydrukuj(const std::shared_ptr<QPrinter>& printer) {
  RichEditDruk->setPlainText(TekstJezyka()->toPlainText());
  const int pages = Drukuj(printer.get());
  RichEditDruk->clear();
  if (pages == 0) {
    PokazBladDruku(*printer);
    return;
  }
  emit DrukZakonczony();
}

bool TO_USB::DomyslnieJestDrukarka() { return !QPrinterInfo::availablePrinters().isEmpty(); }

// Reads what it needs from `printer` before returning, so the printer may be gone while the box is
// still open. The box does not block.
void TO_USB::PokazBladDruku(const QPrinter& printer) {
  // Where the job was meant to go: the file, or the printer by its name.
  QString dokad;
  if (printer.outputFormat() == QPrinter::PdfFormat)
    dokad = QDir::toNativeSeparators(printer.outputFileName());
  else
    dokad = printer.printerName();
  QString text = Komunikat(kom::BladDruku);
  // A printer without a name adds no empty second line to the message.
  if (!dokad.isEmpty()) text += QStringLiteral("\n") + dokad;
  auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
  box->setObjectName(QStringLiteral("BladDruku"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  // Whichever way the box is closed, the print request ends here. The queued connection sends the
  // signal from the event loop, after the box has finished its own closing.
  connect(box, &QDialog::finished, this, &TO_USB::DrukZakonczony, Qt::QueuedConnection);
  box->open();
}

// Lays `text` out for `device`. `page` must be in that device's pixels, because the layout turns
// the font's point size into pixels by the same device's resolution; mixing two devices would give
// wrong line and page breaks.
void TO_USB::UlozDoDruku(QTextDocument& doc, const QString& text, QPaintDevice* device, const QSizeF& page) {
  doc.documentLayout()->setPaintDevice(device);
  doc.setDefaultFont(CzcionkaWydruku());
  QTextOption opt = doc.defaultTextOption();
  // Breaks at words where it can, and inside a word that is wider than the line, so a long path or
  // command is not cut off at the page's edge.
  opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  doc.setDefaultTextOption(opt);
  doc.setDocumentMargin(0);  // the printer's own margin only
  doc.setPageSize(page);     // a page size makes the layout break pages between lines
  doc.setPlainText(text);
}

// Each side is widened on its own. If the minimum were 10 mm, a margin of 4 would become 10 and
// one of 12 would stay 12. Must run before Drukuj measures the page, since the margins decide the
// printable area.
void TO_USB::UstawMarginesy(QPrinter* printer) {
  // At least the minimum on every side; a printer whose own margins are wider keeps them.
  QMarginsF m = printer->pageLayout().margins(QPageLayout::Millimeter);
  m.setLeft(std::max(m.left(), kMinimalnyMargines));
  m.setTop(std::max(m.top(), kMinimalnyMargines));
  m.setRight(std::max(m.right(), kMinimalnyMargines));
  m.setBottom(std::max(m.bottom(), kMinimalnyMargines));
  printer->setPageMargins(m, QPageLayout::Millimeter);
}

// Prints the buffer's text, which the caller must have filled, and returns the number of pages, or
// 0 when the print failed. The order matters: margins first, then the painter, then the page
// measure, then the layout made for that measure.
int TO_USB::Drukuj(QPrinter* printer) {
  if (printer->docName().isEmpty()) printer->setDocName(windowTitle());
  printer->setFullPage(false);  // the painter's origin is the corner of the area inside the margins
  UstawMarginesy(printer);
  QPainter painter;
  if (!painter.begin(printer)) return 0;  // nothing printed; the caller tells the user

  const QSizeF page(printer->width(), printer->height());  // the printable area in device pixels
  QTextDocument doc;
  UlozDoDruku(doc, RichEditDruk->toPlainText(), printer, page);

  // The document is one tall strip cut into pages of equal height; the loop below moves each slice
  // in turn under the painter.
  const int pages = doc.pageCount();
  for (int i = 0; i < pages; ++i) {
    // Starting the painter has already opened the first page, so a new one is asked for only
    // between pages; otherwise the print would begin with a blank sheet.
    if (i > 0) printer->newPage();
    // The shift and the clip belong to one page. Without the restore below, the shifts would add
    // up from page to page.
    painter.save();
    // With a page height of 3000, the third page (i = 2) covers 6000 to 9000 in the document, and
    // the shift by -6000 brings its top to the top of the paper.
    const QRectF area(0, i * page.height(), page.width(), page.height());
    painter.translate(0, -area.top());
    QAbstractTextDocumentLayout::PaintContext ctx;
    // This clip lets the layout pass over blocks outside the page. The painter's own clip, set
    // after the shift and so in document coordinates, cuts off whatever still reaches over the
    // edge.
    ctx.clip = area;
    // The context's palette would otherwise bring the desktop's text colour, which is light in a
    // dark theme and would hardly show on paper.
    ctx.palette.setColor(QPalette::Text, Qt::black);
    painter.setClipRect(area);
    doc.documentLayout()->draw(&painter, ctx);
    painter.restore();
  }
  // Ending the painter completes the job, so an error may show only now, after every page was
  // drawn. It then counts as nothing printed, and the caller shows the error.
  if (!painter.end() || printer->printerState() == QPrinter::Error) return 0;
  return pages;
}

// ---------------------------------------------------------------------------
// the instruction texts

QString TO_USB::TekstPolski() {
  // The raw literal keeps line breaks and indents exactly as typed, on screen and on paper. It
  // ends at the first closing bracket followed directly by a double quote, so the text must not
  // contain that pair. The source has to stay in UTF-8 for the accented letters. Device names,
  // commands and the preferences key are repeated in all three texts and need changing together.
  return QString::fromUtf8(R"(PODŁĄCZANIE KABLA VTR-USB (WERSJA 2.0) W SYSTEMIE LINUX

Kabel nie wymaga instalowania sterownika: obsługuje go sterownik szeregowy FTDI wbudowany w Linuksa (ftdi_sio).
Program potrzebuje jedynie prawa do otwarcia urządzenia szeregowego kabla.

1. Podłączanie urządzenia
   UWAGA! Kolejność podłączania ma znaczenie. Zachowaj ją, aby nie uszkodzić kabla ani urządzenia:
   a) najpierw podłącz kabel VTR-USB do urządzenia,
   b) następnie podłącz kabel do gniazda USB komputera,
   c) na końcu włącz zasilanie urządzenia, o ile wymaga ono zasilania zewnętrznego.

   Urządzenia wymagające zasilania zewnętrznego:
      - panele wejściowe z zamkiem szyfrowym serii Vestino PRO,
      - centrale domofonowe i moduły przekaźnikowe,
      - czytniki kart zbliżeniowych montowane na zewnątrz.
   Urządzenia niewymagające zasilania zewnętrznego (zasilane przez kabel VTR-USB):
      - programatory kart i breloków zbliżeniowych,
      - moduły pamięci kodów i kart.

   Kabel VTR-USB w wersji 2.0 nie wymaga oddzielnych odmian: skrosowanej i prostej.
   Jeden kabel obsługuje wszystkie urządzenia producenta.

2. Gdzie jest kabel
   Po podłączeniu kabel pojawia się jako urządzenie szeregowe, zwykle /dev/ttyUSB0
   (/dev/ttyUSB1 i kolejne, gdy podłączone są inne przejściówki). Po zainstalowaniu reguły udev
   programu kabel jest dostępny także jako /dev/vestino-cable.
   Polecenie:  ls -l /dev/ttyUSB* /dev/vestino-cable  pokazuje urządzenie i jego grupę.

3. Prawo do otwarcia kabla
   Urządzenia szeregowe należą do grupy "dialout". Wybierz jedną z dróg:
   a) dodaj swojego użytkownika do tej grupy:  sudo usermod -aG dialout $USER
      a następnie wyloguj się i zaloguj ponownie;
   b) zainstaluj regułę udev 60-vestino-pro.rules (pakiet Debiana robi to sam) w katalogu
      /usr/lib/udev/rules.d lub /etc/udev/rules.d, wykonaj  sudo udevadm control --reload
      i podłącz kabel ponownie; reguła oddaje kabel grupie "dialout" i użytkownikowi przy komputerze.
   Bez tego prawa program nie może otworzyć kabla: mówi o tym raz, podając nazwę urządzenia,
   a stan połączenia pokazuje brak kabla USB, choć kabel jest podłączony.

4. Wybór urządzenia
   Program odnajduje kabel po jego nazwie USB "VEZORO". Jeżeli go nie znajduje (inna przejściówka,
   system bez działającego udev, np. kontener), wpisz urządzenie w pliku ustawień programu
   vestino-pro.ini, w sekcji [Ves-Pro]:
      port=/dev/ttyUSB0
   Plik leży w katalogu ~/.config/vestino-pro/ (program zainstalowany) albo obok programu.

5. Sprawdzenie
   W terminalu polecenie  vestino-cli status  mówi, czy kabel i panel odpowiadają
   i czy panel przyjmuje hasło instalatora.
)");
}

// Also shown and printed for every language number other than Polish and German, through the
// default branch of TekstJezyka. Its sections match the Polish text one for one.
QString TO_USB::TekstAngielski() {
  return QString::fromUtf8(R"(CONNECTING THE VTR-USB CABLE (VERSION 2.0) ON LINUX

The cable needs no driver to be installed: Linux's own FTDI serial driver (ftdi_sio) serves it.
All the program needs is the right to open the cable's serial device.

1. Connecting a device
   WARNING! The order of connection matters. Keep to it to avoid damaging the cable or the device:
   a) first connect the VTR-USB cable to the device,
   b) then connect the cable to a USB port of the computer,
   c) last switch on the device's power supply, if the device needs external power.

   Devices that need external power:
      - door stations with a code lock of the Vestino PRO range,
      - door-entry control units and relay modules,
      - proximity card readers mounted outdoors.
   Devices that need no external power (powered through the VTR-USB cable):
      - programmers of proximity cards and key fobs,
      - code and card memory modules.

   The VTR-USB cable of version 2.0 needs no separate crossed and straight variants:
   one cable serves every device of the maker.

2. Where the cable is
   Once plugged in, the cable appears as a serial device, usually /dev/ttyUSB0
   (/dev/ttyUSB1 and on when other adapters are plugged in). With the program's udev rule
   installed it is also there as /dev/vestino-cable.
   The command  ls -l /dev/ttyUSB* /dev/vestino-cable  shows the device and its group.

3. The right to open the cable
   Serial devices belong to the group "dialout". Take one of two ways:
   a) add your user to that group:  sudo usermod -aG dialout $USER
      then log out and log in again;
   b) install the udev rule 60-vestino-pro.rules (the Debian package does this itself) in
      /usr/lib/udev/rules.d or /etc/udev/rules.d, run  sudo udevadm control --reload
      and plug the cable in again; the rule gives the cable to the group "dialout" and to the
      user at the computer.
   Without that right the program cannot open the cable: it says so once, naming the device,
   and the connection status shows no USB cable although the cable is plugged in.

4. Choosing the device
   The program finds the cable by its USB name "VEZORO". When it does not (another adapter,
   a system without a running udev such as a container), name the device in the program's
   preferences file vestino-pro.ini, in the section [Ves-Pro]:
      port=/dev/ttyUSB0
   The file is in ~/.config/vestino-pro/ (an installed program) or beside the program.

5. Checking
   In a terminal, the command  vestino-cli status  tells whether the cable and the door
   station answer and whether the station accepts the installer password.
)");
}

// Not a translation of the other two: section 1 has four steps, starting with the power switched
// off and ending with it on again, and no lists of devices by power supply. Sections 2 to 5 cover
// the same matter as the others.
QString TO_USB::TekstNiemiecki() {
  return QString::fromUtf8(R"(ANSCHLUSS DER PROGRAMMIERSCHNITTSTELLE (VTR-USB-KABEL) UNTER LINUX

Das Kabel braucht keinen eigenen Treiber: Linux bringt den seriellen FTDI-Treiber (ftdi_sio) mit.
Das Programm braucht nur das Recht, das serielle Gerät des Kabels zu öffnen.

1. Schnittstelle anschließen
   ACHTUNG! Halten Sie die Reihenfolge der Schritte genau ein, um Schäden an der Schnittstelle
   und an der Türstation zu vermeiden:
   a) Schalten Sie die Stromversorgung der Türstation aus.
   b) Verbinden Sie das Schnittstellenkabel mit dem Programmieranschluss der Türstation.
   c) Stecken Sie das andere Ende des Kabels in einen USB-Anschluss des Computers.
   d) Schalten Sie die Stromversorgung der Türstation wieder ein und starten Sie die Software.

2. Wo das Kabel erscheint
   Nach dem Anstecken erscheint das Kabel als serielles Gerät, meist /dev/ttyUSB0
   (/dev/ttyUSB1 usw., wenn weitere Adapter angeschlossen sind). Ist die udev-Regel des
   Programms installiert, heißt es außerdem /dev/vestino-cable.
   Der Befehl  ls -l /dev/ttyUSB* /dev/vestino-cable  zeigt das Gerät und seine Gruppe.

3. Das Recht, das Kabel zu öffnen
   Serielle Geräte gehören der Gruppe „dialout“. Wählen Sie einen der beiden Wege:
   a) Nehmen Sie Ihren Benutzer in die Gruppe auf:  sudo usermod -aG dialout $USER
      und melden Sie sich danach ab und wieder an;
   b) installieren Sie die udev-Regel 60-vestino-pro.rules (das Debian-Paket erledigt das selbst)
      in /usr/lib/udev/rules.d oder /etc/udev/rules.d, führen Sie  sudo udevadm control --reload
      aus und stecken Sie das Kabel neu an; die Regel gibt das Kabel der Gruppe „dialout“ und
      dem Benutzer am Computer.
   Ohne dieses Recht kann das Programm das Kabel nicht öffnen: Es meldet das einmal mit dem
   Namen des Geräts, und der Verbindungsstatus zeigt keine Schnittstelle an, obwohl das Kabel steckt.

4. Gerät auswählen
   Das Programm findet das Kabel an seinem USB-Namen „VEZORO“. Gelingt das nicht (ein anderer
   Adapter, ein System ohne laufendes udev wie ein Container), tragen Sie das Gerät in die
   Einstellungsdatei vestino-pro.ini des Programms ein, im Abschnitt [Ves-Pro]:
      port=/dev/ttyUSB0
   Die Datei liegt in ~/.config/vestino-pro/ (installiertes Programm) oder neben dem Programm.

5. Prüfen
   Im Terminal zeigt der Befehl  vestino-cli status , ob Kabel und Türstation antworten
   und ob die Türstation das Installateur-Passwort annimmt.
)");
}
