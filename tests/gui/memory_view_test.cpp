// The memory-state page: the station's 256 bytes read row by row each time the
// page is turned to, the monitor stopped while it is shown, bold headers.
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include "tests/common/window_controls.h"
#include "tests/common/window_fixture.h"

namespace {

constexpr quint8 kCmdReadRow = 0x35;
constexpr quint8 kCmdWrite = 0x36;

class PamiecTest : public TOknoTest {
 protected:
  void SetUp() override {
    TOknoTest::SetUp();
    ZapiszPreferencje(QStringLiteral("[Ves-Pro]\nJezyk=1\nmemstate=1\n"));
    UtworzOknaPonownie();
    // Every byte different from its neighbours and from zero.
    for (int i = 0; i < 256; ++i) panel_->Station.Memory[size_t(i)] = quint8((i * 7 + 0x11) & 0xFF);
    panel_->Station.SetPassword(QStringLiteral("8396"));
    Tyknij();  // the monitor finds the station with its factory password
    panel_->Frames.clear();
  }

  // The page's sixteen reads are one job; the grid shows its outcome when it is back.
  void NaStronePamieci() {
    Okno().ZakladkiOkna->setCurrentWidget(Okno().StronaPamieci);
    CzekajNaWymiane();
  }
  void NaStroneUstawien() { Okno().ZakladkiOkna->setCurrentWidget(Okno().StronaUstawien); }

  QString Komorka(int row, int col) const {
    QTableWidgetItem* item = Okno().SiatkaPamieci->item(row, col);
    return item ? item->text() : QString();
  }
  // The cell found through the header texts, as the user reads the grid.
  QString KomorkaPoNaglowkach(const QString& rowHeader, const QString& colHeader) const {
    int row = -1, col = -1;
    for (int i = 1; i <= 16; ++i) {
      if (Komorka(i, 0) == rowHeader) row = i;
      if (Komorka(0, i) == colHeader) col = i;
    }
    EXPECT_GE(row, 1) << rowHeader.toStdString();
    EXPECT_GE(col, 1) << colHeader.toStdString();
    return Komorka(row, col);
  }
  static QString Hex(quint8 b) { return QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper(); }

  // Start addresses of the row reads the station received, in order; fails on any write.
  std::vector<int> OdczytaneWiersze() const {
    std::vector<int> rows;
    for (const QByteArray& f : panel_->Frames) {
      EXPECT_NE(quint8(f.at(1)), kCmdWrite) << "the memory page wrote to the station";
      if (f.size() >= 3 && quint8(f.at(1)) == kCmdReadRow) rows.push_back(quint8(f.at(2)));
    }
    return rows;
  }
  static std::vector<int> WszystkieWiersze() {
    std::vector<int> rows;
    for (int r = 0; r < 16; ++r) rows.push_back(16 * r);
    return rows;
  }
};

TEST_F(PamiecTest, TabIsPresentOnlyWithThePreference) {
  EXPECT_TRUE(Okno().ZakladkiOkna->isTabVisible(1));
  ZapiszPreferencje(QStringLiteral("[Ves-Pro]\nJezyk=1\n"));
  UtworzOknaPonownie();
  EXPECT_FALSE(Okno().ZakladkiOkna->isTabVisible(1));
  EXPECT_TRUE(panel_->Frames.empty());
}

TEST_F(PamiecTest, ShowsEveryByteUnderItsHeaders) {
  NaStronePamieci();
  EXPECT_EQ(KomorkaPoNaglowkach(QStringLiteral("20"), QStringLiteral("5")),
            Hex(panel_->Station.Memory[0x25]));
  EXPECT_EQ(Hex(panel_->Station.Memory[0x25]), QStringLiteral("14"));  // (0x25 * 7 + 0x11) & 0xFF
  for (int a = 0; a < 256; ++a) {
    ASSERT_EQ(Komorka(a / 16 + 1, a % 16 + 1), Hex(panel_->Station.Memory[size_t(a)])) << "address " << a;
  }
  EXPECT_EQ(OdczytaneWiersze(), WszystkieWiersze());
  EXPECT_FALSE(panel_->IsOpen());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(PamiecTest, HeadersReadHexDigitsAndAreBold) {
  NaStronePamieci();
  static const char kHex[] = "0123456789ABCDEF";
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(Komorka(0, i + 1), QString(QChar::fromLatin1(kHex[i])));
    EXPECT_EQ(Komorka(i + 1, 0), QString(QChar::fromLatin1(kHex[i])) + QLatin1Char('0'));
  }

  // Paint a cell with the grid's own delegate and compare it with the same
  // cell painted in bold and in regular weight.
  QTableWidget* grid = Okno().SiatkaPamieci;
  grid->resize(600, 500);
  auto paint = [&](QAbstractItemDelegate* delegate, int row, int col, std::optional<bool> bold) {
    QImage img(24, 24, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QStyleOptionViewItem opt;
    opt.initFrom(grid);
    opt.rect = QRect(0, 0, 24, 24);
    opt.font = grid->font();
    if (bold) opt.font.setBold(*bold);
    QPainter p(&img);
    delegate->paint(&p, opt, grid->model()->index(row, col));
    return img;
  };
  QStyledItemDelegate plain;
  struct Przypadek {
    int row, col;
    bool bold;
  };
  for (const Przypadek& c : {Przypadek{0, 5, true}, Przypadek{3, 0, true}, Przypadek{0, 0, true},
                             Przypadek{3, 6, false}, Przypadek{16, 16, false}}) {
    grid->item(c.row, c.col) ? void()
                             : grid->setItem(c.row, c.col, new QTableWidgetItem(QStringLiteral("0")));
    const QImage drawn = paint(grid->itemDelegate(), c.row, c.col, std::nullopt);
    QFont f;
    Main->SiatkaPamieciDrawCell(c.col, c.row, f);
    EXPECT_EQ(f.bold(), c.bold) << c.row << "," << c.col;
    // The amount of ink tells the weights apart: the cell must carry about as
    // much as the same text in the expected weight, clearly unlike the other.
    const QImage expected = paint(&plain, c.row, c.col, c.bold);
    const QImage other = paint(&plain, c.row, c.col, !c.bold);
    auto ink = [](const QImage& img) {
      long sum = 0;
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) sum += 255 - std::min(255, qGray(img.pixel(x, y)) + 40);
      return sum;
    };
    EXPECT_LT(std::labs(ink(drawn) - ink(expected)), std::labs(ink(drawn) - ink(other)))
        << c.row << "," << c.col << ": " << ink(drawn) << " " << ink(expected) << " " << ink(other);
  }
}

TEST_F(PamiecTest, EveryReturnReadsAllRowsAgainInOrder) {
  for (int pass = 1; pass <= 3; ++pass) {
    panel_->Frames.clear();
    panel_->Station.Memory[0x25] = quint8(0xA0 + pass);  // the station changed in between
    NaStronePamieci();
    EXPECT_EQ(OdczytaneWiersze(), WszystkieWiersze()) << "pass " << pass;
    EXPECT_EQ(panel_->Frames.size(), 16u);
    EXPECT_EQ(Komorka(3, 6), Hex(quint8(0xA0 + pass)));
    panel_->Frames.clear();
    NaStroneUstawien();
    EXPECT_TRUE(panel_->Frames.empty()) << "the settings page reads nothing itself";
  }
}

TEST_F(PamiecTest, MonitorStopsWhileThePageIsShown) {
  Okno().TimerCheck->start();
  NaStronePamieci();
  EXPECT_FALSE(Okno().TimerCheck->isActive());
  NaStroneUstawien();
  EXPECT_TRUE(Okno().TimerCheck->isActive());
  // Also when the cable is missing and nothing could be read.
  panel_->Plugged = false;
  NaStronePamieci();
  EXPECT_FALSE(Okno().TimerCheck->isActive());
  NaStroneUstawien();
  EXPECT_TRUE(Okno().TimerCheck->isActive());
}

TEST_F(PamiecTest, FailedRowsShowTheClearedBuffer) {
  enum class Usterka { Silent, WrongPassword, ShortReply };
  struct Przypadek {
    Usterka usterka;
    int realBytes;  // leading cells of each row that still show the station's bytes
  };
  for (const Przypadek& c : {Przypadek{Usterka::Silent, 0}, Przypadek{Usterka::WrongPassword, 0},
                             Przypadek{Usterka::ShortReply, 8}}) {
    // A good read first, so that stale values would show.
    panel_->Station.Answers = true;
    panel_->Fault = TVirtualPanel::ReplyFault::None;
    panel_->Station.SetPassword(QStringLiteral("8396"));
    NaStronePamieci();
    ASSERT_EQ(Komorka(16, 16), Hex(panel_->Station.Memory[255]));
    NaStroneUstawien();

    switch (c.usterka) {
      case Usterka::Silent: panel_->Station.Answers = false; break;
      // The station comes to expect another password than the window's.
      case Usterka::WrongPassword: panel_->Station.SetPassword(QStringLiteral("1234")); break;
      case Usterka::ShortReply: panel_->Fault = TVirtualPanel::ReplyFault::ShortReply; break;
    }
    panel_->Frames.clear();
    NaStronePamieci();
    // A reply that comes short is asked for once more.
    std::vector<int> wiersze;
    for (int r : WszystkieWiersze()) {
      wiersze.push_back(r);
      if (c.usterka == Usterka::ShortReply) wiersze.push_back(r);
    }
    EXPECT_EQ(OdczytaneWiersze(), wiersze) << int(c.usterka);
    for (int a = 0; a < 256; ++a) {
      const int col = a % 16;
      const QString expected =
          col < c.realBytes ? Hex(panel_->Station.Memory[size_t(a)]) : QStringLiteral("00");
      ASSERT_EQ(Komorka(a / 16 + 1, col + 1), expected) << int(c.usterka) << " address " << a;
    }
    NaStroneUstawien();
  }
}

TEST_F(PamiecTest, NoCableKeepsWhatTheGridShowed) {
  panel_->Plugged = false;
  NaStronePamieci();
  for (int r = 1; r <= 16; ++r)
    for (int c = 1; c <= 16; ++c) ASSERT_EQ(Komorka(r, c), QString()) << r << "," << c;
  EXPECT_TRUE(panel_->Frames.empty());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  NaStroneUstawien();

  panel_->Plugged = true;
  NaStronePamieci();
  NaStroneUstawien();
  panel_->Plugged = false;
  panel_->Station.Memory[0x25] = 0xEE;
  NaStronePamieci();
  EXPECT_EQ(Komorka(3, 6), Hex(quint8((0x25 * 7 + 0x11) & 0xFF))) << "the last reading stays";
}

}  // namespace
