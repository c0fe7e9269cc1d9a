// The USB instructions window: how to install the cable's driver and connect
// a device, in Polish, English or German, and printing of that text.
#include "dialogs/o_usb.h"

#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QResizeEvent>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>

#include "lang/catalogue.h"

namespace {

constexpr int kSzerokosc = 790;  // client area as designed
constexpr int kWysokosc = 451;

// The instructions' face: Verdana is not on Linux; DejaVu Sans shares its
// wide, open letter shapes.
QFont CzcionkaInstrukcji() {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
  f.setStyleHint(QFont::SansSerif);
  f.setPixelSize(12);
  return f;
}

// The print face: about 8 points, as the small sans-serif of the window's print buffer.
QFont CzcionkaWydruku() {
  QFont f(QStringLiteral("Liberation Sans"));
  f.setStyleHint(QFont::SansSerif);
  f.setPointSizeF(8.25);  // 11 pixels at 96 dots per inch
  return f;
}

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

bool ZwyklyDialogDrukowania(QPrinter* printer, QWidget* parent) {
  QPrintDialog dlg(printer, parent);
  dlg.setObjectName(QStringLiteral("PrintDialog1"));
  dlg.setMinMax(1, 1);
  dlg.setFromTo(1, 1);
  dlg.setOptions(QAbstractPrintDialog::PrintDialogOptions());
  return dlg.exec() == QDialog::Accepted;
}

}  // namespace

std::function<bool(QPrinter*, QWidget*)> TO_USB::DialogDrukowania = ZwyklyDialogDrukowania;

TO_USB::TO_USB(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("O_USB"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint);
  QFont okno(QStringLiteral("Liberation Sans"));
  okno.setStyleHint(QFont::SansSerif);
  okno.setPixelSize(11);
  setFont(okno);

  Label1 = new QLabel(QStringLiteral("Info"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  QFont f1 = okno;
  f1.setPixelSize(16);
  Label1->setFont(f1);
  Label1->move(16, 8);
  Label1->adjustSize();

  Memo1 = Memo(this, "Memo1", TekstPolski());
  Memo2 = Memo(this, "Memo2", TekstAngielski());
  Memo3 = Memo(this, "Memo3", TekstNiemiecki());

  RichEdit1 = new QTextEdit(this);
  RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
  RichEdit1->setGeometry(8, 32, 780, 375);
  RichEdit1->setAcceptRichText(false);
  RichEdit1->setFont(CzcionkaWydruku());
  RichEdit1->hide();

  Button1 = new QPushButton(QStringLiteral("OK"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(304, 416, 137, 33);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

  Button_drukuj = new QPushButton(this);
  Button_drukuj->setObjectName(QStringLiteral("Button_drukuj"));
  Button_drukuj->setGeometry(664, 416, 121, 33);
  connect(Button_drukuj, &QPushButton::clicked, this, [this] { Button_drukujClick(); });

  setMinimumSize(Button_drukuj->width() + Button1->width() + 40, 160);
  resize(kSzerokosc, kWysokosc);
}

void TO_USB::showEvent(QShowEvent* e) {
  FormShow();
  QDialog::showEvent(e);
}

void TO_USB::resizeEvent(QResizeEvent* e) {
  // The texts take the room the window gets; the buttons keep to its bottom.
  const int w = e->size().width();
  const int h = e->size().height();
  for (QWidget* m : {static_cast<QWidget*>(Memo1), static_cast<QWidget*>(Memo2), static_cast<QWidget*>(Memo3),
                     static_cast<QWidget*>(RichEdit1)}) {
    m->setGeometry(8, 32, std::max(40, w - 10), std::max(40, h - 76));
  }
  Button1->move(std::max(8, 304 + (w - kSzerokosc) / 2), h - 35);
  Button_drukuj->move(w - 126, h - 35);
  QDialog::resizeEvent(e);
}

void TO_USB::FormShow() {
  Button_drukuj->setText(Komunikat(94));
  setWindowTitle(Komunikat(27));
  QPlainTextEdit* wlasny = TekstJezyka();
  for (QPlainTextEdit* m : {Memo1, Memo2, Memo3}) m->setVisible(m == wlasny);
}

QPlainTextEdit* TO_USB::TekstJezyka() const {
  switch (Nr_Jezyka) {
    case 0: return Memo1;
    case 2: return Memo3;
    default: return Memo2;  // English, and the languages without instructions of their own
  }
}

void TO_USB::Button_drukujClick() {
  QPrinter printer(QPrinter::HighResolution);
  if (!DialogDrukowania || !DialogDrukowania(&printer, this)) return;  // cancelled: nothing printed

  RichEdit1->setPlainText(TekstJezyka()->toPlainText());
  Drukuj(&printer);
  RichEdit1->clear();
}

void TO_USB::UlozDoDruku(QTextDocument& doc, const QString& text, QPaintDevice* device, const QSizeF& page) {
  doc.documentLayout()->setPaintDevice(device);
  doc.setDefaultFont(CzcionkaWydruku());
  QTextOption opt = doc.defaultTextOption();
  opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  doc.setDefaultTextOption(opt);
  doc.setDocumentMargin(0);  // the printer's own margin only
  doc.setPageSize(page);     // a page size makes the layout break pages between lines
  doc.setPlainText(text);
}

int TO_USB::Drukuj(QPrinter* printer) {
  printer->setDocName(QString());
  QPainter painter;
  if (!painter.begin(printer)) return 0;  // the platform reports its own printing errors

  const QSizeF page(printer->width(), printer->height());  // the printable area in device pixels
  QTextDocument doc;
  UlozDoDruku(doc, RichEdit1->toPlainText(), printer, page);

  const int pages = doc.pageCount();
  for (int i = 0; i < pages; ++i) {
    if (i > 0) printer->newPage();
    painter.save();
    const QRectF area(0, i * page.height(), page.width(), page.height());
    painter.translate(0, -area.top());
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.clip = area;
    ctx.palette.setColor(QPalette::Text, Qt::black);
    painter.setClipRect(area);
    doc.documentLayout()->draw(&painter, ctx);
    painter.restore();
  }
  painter.end();
  return pages;
}

// ---------------------------------------------------------------------------
// the instruction texts

QString TO_USB::TekstPolski() {
  return QString::fromUtf8(R"(INSTALACJA KABLA VTR-USB (WERSJA 2.0)

UWAGA! Nie podłączaj kabla VTR-USB do komputera, zanim nie zainstalujesz jego sterownika.

1. Instalacja sterownika
   a) Odłącz kabel VTR-USB od komputera, jeżeli jest podłączony.
   b) Uruchom instalator sterownika właściwy dla Twojego systemu Windows XP/Vista/7:
      - VTR_sterownik(x86).exe - dla systemów 32-bitowych,
      - VTR_sterownik(x64).exe - dla systemów 64-bitowych.
   c) Postępuj według poleceń wyświetlanych przez instalator.
   d) Zakończ instalację przyciskiem "Zakończ". Sterownik jest gotowy do pracy.

2. Podłączanie urządzenia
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

3. Kabel w wersji 2.0
   Kabel VTR-USB w wersji 2.0 nie wymaga oddzielnych odmian: skrosowanej i prostej.
   Jeden kabel obsługuje wszystkie urządzenia producenta.

4. Sterowniki
   Sterowniki są własnością firmy Future Technology Devices International Ltd. (FTDI).
   Licencja na ich używanie jest opublikowana na stronie internetowej firmy FTDI.
)");
}

QString TO_USB::TekstAngielski() {
  return QString::fromUtf8(R"(INSTALLING THE VTR-USB CABLE (VERSION 2.0)

WARNING! Do not connect the VTR-USB cable to the computer before its driver is installed.

1. Installing the driver
   a) Unplug the VTR-USB cable from the computer if it is connected.
   b) Run the driver installer that matches your Windows XP/Vista/7 system:
      - VTR_driver(x86).exe - for 32-bit systems,
      - VTR_driver(x64).exe - for 64-bit systems.
   c) Follow the instructions shown by the installer.
   d) Finish the installation with the "Finish" button. The driver is ready for use.

2. Connecting a device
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

3. Drivers
   The drivers are the property of Future Technology Devices International Ltd. (FTDI).
   The licence for their use is published on FTDI's web site.
)");
}

QString TO_USB::TekstNiemiecki() {
  return QString::fromUtf8(R"(INSTALLATION DER PROGRAMMIERSCHNITTSTELLE UND DER SOFTWARE FÜR DIE TÜRSTATION

ACHTUNG! Schließen Sie die Programmierschnittstelle erst an, wenn der Treiber und die Software
installiert sind und die Türstation spannungsfrei ist. Halten Sie die Reihenfolge der folgenden
Schritte genau ein, um Schäden an der Schnittstelle und an der Türstation zu vermeiden.

1. Treiber installieren
   Die Treiber (Version 2.12.10) befinden sich auf der mitgelieferten CD. Starten Sie das
   Installationsprogramm, das zu Ihrem System Windows XP/Vista/7 passt:
      - für 32-Bit-Systeme das Installationsprogramm für x86,
      - für 64-Bit-Systeme das Installationsprogramm für x64.
   Folgen Sie den Anweisungen des Installationsprogramms bis zum Ende.

   Die Treiber sind Eigentum der Firma Future Technology Devices International Ltd. (FTDI).
   Die Lizenz für ihre Nutzung ist auf der Internetseite von FTDI veröffentlicht.

2. Software kopieren
   Kopieren Sie die Software von der CD in einen Ordner auf Ihrem Computer.

3. Stromversorgung ausschalten
   Schalten Sie die Stromversorgung der Türstation aus.

4. Schnittstellenkabel an die Türstation anschließen
   Verbinden Sie das Schnittstellenkabel mit dem Programmieranschluss der Türstation.

5. Schnittstellenkabel an den Computer anschließen
   Stecken Sie das andere Ende des Kabels in einen USB-Anschluss des Computers.

6. Software starten
   Starten Sie die Software aus dem Ordner, in den Sie sie kopiert haben.

7. Warnung des Betriebssystems bestätigen
   Meldet das Betriebssystem, dass das Programm als unsicher eingestuft wird, bestätigen Sie
   den Start mit „Ausführen“.
)");
}
