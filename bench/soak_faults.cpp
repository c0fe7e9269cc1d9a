// A bounded fault soak: the monitor's tick, reading, writing and card capture
// run in the real main window against a virtual station whose cable and
// replies fail at random, on a manual clock (pauses cost nothing). While an
// exchange runs on the link's thread, the soak also drives what a user might
// do meanwhile: a tick comes, a menu command is chosen, a second card box is
// double-clicked during a capture.
//
// The station also fails silently: now and then it takes a write without
// storing it, or stores it with one bit wrong. And each operation meets a
// station that makes its own choice where the protocol leaves one open: its
// replies end in the XOR of their payload, a constant or a random byte; it
// answers writes late (up to 150 ms) with 1 to 18 bytes, or never; its
// replies come whole or in two pieces; it answers at once or up to 170 ms late.
//
// After every operation it checks: it came back (a watchdog ends a hang),
// Busy is clear, the panel controls are released, the outcome was reported
// as it happened (a read's success only when every exchange succeeded; a
// write's success only when the station then holds exactly what the window
// held), and the controls and the station hold nothing that was not really
// sent. With no fault injected, every operation succeeds, whatever the
// station chose, and a write the station stored is never reported as failed.
//
//   soak_faults [--exchanges N] [--seconds S] [--seed X] [--rate P]
// Prints: exchanges, faults injected, failures reported, lost (must be 0).
// Exits non-zero when anything was lost or a rule was broken.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <thread>

#include "app/main_window.h"
#include "config/settings_file.h"
#include "config/station_backup.h"
#include "ini/preferences.h"
#include "lang/catalogue.h"
#include "lang/message_numbers.h"
#include "link/clock.h"
#include "link/ftdi_driver.h"
#include "link/protocol.h"
#include "link/virtual_panel.h"
#include "tests/common/window_controls.h"

namespace {

// ---- a station whose cable and replies fail at random ------------------------

class TKaprysnyPanel : public TVirtualPanel {
 public:
  TKaprysnyPanel(std::mt19937_64& rng, double rate) : rng_(rng), rate_(rate) {}

  // What this operation's exchanges really did, as the computer saw it.
  struct Przebieg {
    long frames = 0;        // request frames that reached the station
    int opens = 0;          // attempts to open the cable
    long faults = 0;        // faults injected
    bool allOk = true;      // every entry point that matters returned success
    int validReplies6 = 0;  // complete replies of 6 / 18 bytes with the marker, however many pieces
    int validReplies18 = 0;
    int writeFrames = 0;    // write frames (command 0x36) that reached the station
    long silentFaults = 0;  // writes the station dropped or stored with a bit flipped
    QByteArray lastRead;    // the bytes of the last reply, as far as it came
    QString manner;         // what the station chose this time
  } run;

  // A second capture asked for during the first: what the first did, as it
  // stood when the second began.
  bool ZapamietajPierwszy = false;
  std::optional<Przebieg> Pierwszy;

  void NowaOperacja() {
    run = Przebieg{};
    ZapamietajPierwszy = false;
    Pierwszy.reset();
    Plugged = true;
    PullCableAfterFrames = -1;
    Fault = ReplyFault::None;
    FailingEntryPoints.clear();
    StrayAfterWrite.clear();
    DropWrites = 0;
    FlipWrites = 0;
    Frames.clear();
    reply_.clear();
    Manner();
  }

  FT_STATUS FT_OpenEx(const char* arg, quint32 flags, FT_HANDLE* handle) override {
    if (ZapamietajPierwszy && run.opens == 1 && !Pierwszy) Pierwszy = run;
    ++run.opens;
    return Track(Maybe("FT_OpenEx", [&] { return TVirtualPanel::FT_OpenEx(arg, flags, handle); }));
  }
  FT_STATUS FT_Purge(FT_HANDLE h, quint32 mask) override {
    return Track(Maybe("FT_Purge", [&] { return TVirtualPanel::FT_Purge(h, mask); }));
  }
  FT_STATUS FT_SetTimeouts(FT_HANDLE h, quint32 r, quint32 w) override {
    return Track(Maybe("FT_SetTimeouts", [&] { return TVirtualPanel::FT_SetTimeouts(h, r, w); }));
  }
  FT_STATUS FT_Write(FT_HANDLE h, const void* buffer, quint32 n, quint32* written) override {
    // The reply to this frame: right, or one of the faults.
    Fault = ReplyFault::None;
    StrayAfterWrite.clear();
    DropWrites = 0;
    FlipWrites = 0;
    const auto* frame = static_cast<const quint8*>(buffer);
    const bool isWrite = n == protokol::kDlugoscRamki && frame[protokol::kPozycjaRozkazu] == protokol::kZapis;
    if (Chance()) {
      ++run.faults;
      switch (std::uniform_int_distribution<int>(0, 6)(rng_)) {
        case 0: Fault = ReplyFault::Silence; break;
        case 1: Fault = ReplyFault::ShortReply; break;
        case 2: Fault = ReplyFault::WrongMarker; break;
        case 3: PullCableAfterFrames = std::uniform_int_distribution<int>(1, 3)(rng_); break;
        case 4: StrayAfterWrite = RandomBytes(std::uniform_int_distribution<int>(1, 24)(rng_)); break;
        case 5:  // the station takes the write and does not store it
          DropWrites = isWrite ? 1 : 0;
          run.silentFaults += isWrite;
          break;
        case 6: {  // the station stores one bit wrong
          // Not in 0x00..0x02 (the byte the write keeps and the installer
          // password): a station that loses its password there cannot be
          // reached again, whatever the program does.
          const bool row0 = frame[protokol::kPozycjaAdresu] == protokol::kWierszUstawien;
          FlipByte = std::uniform_int_distribution<int>(row0 ? 3 : 0, 7)(rng_);
          FlipBit = std::uniform_int_distribution<int>(0, 7)(rng_);
          FlipWrites = isWrite ? 1 : 0;
          run.silentFaults += isWrite;
          break;
        }
      }
    }
    if (n == protokol::kDlugoscRamki) {
      command_ = frame[protokol::kPozycjaRozkazu];
      reply_.clear();
    }
    const size_t before = Frames.size();
    quint32 w = 0;
    const FT_STATUS s = Maybe("FT_Write", [&] { return TVirtualPanel::FT_Write(h, buffer, n, &w); });
    if (written) *written = w;
    run.frames += static_cast<long>(Frames.size() - before);
    if (isWrite) run.writeFrames += static_cast<int>(Frames.size() - before);
    if (w != n) run.allOk = false;
    return Track(s);
  }
  FT_STATUS FT_Read(FT_HANDLE h, void* buffer, quint32 n, quint32* got) override {
    quint32 g = 0;
    const FT_STATUS s = Maybe("FT_Read", [&] { return TVirtualPanel::FT_Read(h, buffer, n, &g); });
    if (got) *got = g;
    // The reply to the last request, gathered from however many reads it takes.
    const int expected = command_ == protokol::kOdczytWiersza                                         ? 18
                         : command_ == protokol::kIdentyfikacja || command_ == protokol::kOdczytKarty ? 6
                                                                                                      : 0;
    if (expected > 0 && reply_.size() >= expected) reply_.clear();  // the next reply (the capture's wait)
    if (s == FT_OK) reply_.append(static_cast<const char*>(buffer), static_cast<qsizetype>(g));
    if (expected > 0 && n <= static_cast<quint32>(expected)) {
      run.lastRead = reply_;
      if (reply_.size() == expected && quint8(reply_[0]) == protokol::kZnacznikOdpowiedzi) {
        if (expected == 6) ++run.validReplies6;
        if (expected == 18) ++run.validReplies18;
      }
    }
    return Track(s);
  }

 private:
  bool Chance() { return std::uniform_real_distribution<double>(0, 1)(rng_) < rate_; }
  QByteArray RandomBytes(int n) {
    QByteArray b;
    for (int i = 0; i < n; ++i) b.append(static_cast<char>(rng_() & 0xFF));
    return b;
  }
  // Now and then the entry point itself fails (the panel's own switch).
  template <typename F>
  FT_STATUS Maybe(const char* name, F call) {
    const bool fail = Chance() && std::uniform_int_distribution<int>(0, 3)(rng_) == 0;
    if (fail) {
      ++run.faults;
      FailingEntryPoints.insert(QString::fromLatin1(name));
    }
    const FT_STATUS s = call();
    if (fail) FailingEntryPoints.remove(QString::fromLatin1(name));
    return s;
  }
  FT_STATUS Track(FT_STATUS s) {
    if (s != FT_OK) {
      run.allOk = false;
      reply_.clear();  // the link lets go of a reply it was gathering
    }
    return s;
  }
  // What the station chooses this time where the protocol leaves it free.
  void Manner() {
    auto pick = [this](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); };
    TVirtualStation& st = Station;
    st.ReplyLastByte = TVirtualStation::LastByte::Xor;
    st.WriteAnswerBytes = 0;
    st.WriteAnswerDelayMs = 0;
    st.ReplyDelayMs = 0;
    st.ReplyGapMs = 0;
    HandsOverPieces = false;
    run.manner.clear();
    if (pick(0, 1) == 0) return;  // half the time the plain station
    switch (pick(0, 2)) {
      case 0: break;
      case 1:
        st.ReplyLastByte = TVirtualStation::LastByte::Constant;
        st.LastByteValue = static_cast<quint8>(pick(0, 1) == 0 ? 0 : pick(0, 255));
        run.manner += QStringLiteral(" last byte constant");
        break;
      default:
        st.ReplyLastByte = TVirtualStation::LastByte::Random;
        run.manner += QStringLiteral(" last byte random");
        break;
    }
    if (pick(0, 1) == 0) {
      st.WriteAnswerBytes = pick(1, 18);
      st.WriteAnswerDelayMs = pick(0, 150);
      run.manner += QStringLiteral(" writes answered %1 ms late with %2 bytes")
                        .arg(st.WriteAnswerDelayMs)
                        .arg(st.WriteAnswerBytes);
    }
    if (pick(0, 2) == 0) {
      st.ReplyGapMs = pick(1, 60);
      HandsOverPieces = pick(0, 1) == 0;
      run.manner += QStringLiteral(" replies in two pieces %1 ms apart").arg(st.ReplyGapMs);
    }
    if (pick(0, 2) == 0) {
      st.ReplyDelayMs = pick(0, 170 - st.ReplyGapMs);
      run.manner += QStringLiteral(" replies %1 ms late").arg(st.ReplyDelayMs);
    }
  }

  std::mt19937_64& rng_;
  double rate_;
  quint8 command_ = 0;  // the command of the last request
  QByteArray reply_;    // what came since it
};

// ---- the station's memory as configuration, worked out independently ---------

QString Swapped(quint8 b) {
  const char* hex = "0123456789ABCDEF";
  return QString(QChar(hex[b & 15])) + QChar(hex[b >> 4]);
}

QString CardText(const std::array<quint8, 256>& m, int k) {
  const int a = 0x30 + 4 * k;
  const auto v = static_cast<qint32>((quint32(m[a]) << 24) | (quint32(m[a + 1]) << 16) |
                                     (quint32(m[a + 2]) << 8) | m[a + 3]);
  return v == -1 ? QString() : QString::number(v);
}

TKonfiguracja ZPamieci(const std::array<quint8, 256>& m) {
  TKonfiguracja k;
  const quint8 s = m[3], d = m[4];
  k.Blokada = (s & 0x80) != 0;
  k.Wyjscie = (s >> 5) & 1;
  k.Sterowanie = (s >> 4) & 1;
  k.Otwieranie = s & 15;
  k.Opoznienie = ((s & 0x40) && d < 26) ? d : 0;
  for (int o = 0; o < 4; ++o) k.Kody[o] = Swapped(m[0x20 + 2 * o]) + Swapped(m[0x21 + 2 * o]);
  for (int c = 0; c < 40; ++c) k.Karty[c] = CardText(m, c);
  return k;
}

// The four bytes the card rule stores for a card text (only texts the soak makes).
quint32 CardValue(const QString& t) { return t.isEmpty() ? 0xFFFFFFFFu : static_cast<quint32>(t.toInt()); }

bool UstawieniaRowne(const TKonfiguracja& a, const TKonfiguracja& b) {
  return a.Wyjscie == b.Wyjscie && a.Sterowanie == b.Sterowanie && a.Otwieranie == b.Otwieranie &&
         a.Opoznienie == b.Opoznienie && a.Blokada == b.Blokada;
}

// ---- random configurations ------------------------------------------------------

QString Cyfry(std::mt19937_64& rng, int n, bool leadingZero) {
  QString t;
  for (int i = 0; i < n; ++i) {
    const int lo = (i == 0 && !leadingZero) ? 1 : 0;
    t += QChar(u'0' + std::uniform_int_distribution<int>(lo, 9)(rng));
  }
  return t;
}

QString LosowaKarta(std::mt19937_64& rng) {
  switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
    case 0:
    case 1: return QString();
    case 2: return QStringLiteral("0");
    case 3: {
      // A negative number, as the station shows one with the top bit set ("-1"
      // is the free slot's bytes, so it is not a card).
      const QString d = Cyfry(rng, std::uniform_int_distribution<int>(1, 8)(rng), false);
      return QStringLiteral("-") + (d == QLatin1String("1") ? QStringLiteral("2") : d);
    }
    default: return Cyfry(rng, std::uniform_int_distribution<int>(1, 9)(rng), false);
  }
}

TKonfiguracja LosowaKonfiguracja(std::mt19937_64& rng) {
  TKonfiguracja k;
  k.Wyjscie = std::uniform_int_distribution<int>(0, 1)(rng);
  k.Sterowanie = std::uniform_int_distribution<int>(0, 1)(rng);
  k.Otwieranie = std::uniform_int_distribution<int>(0, 15)(rng);
  k.Opoznienie = std::uniform_int_distribution<int>(0, 25)(rng);
  k.Blokada = std::uniform_int_distribution<int>(0, 1)(rng) == 1;
  for (auto& c : k.Kody) c = Cyfry(rng, 4, true);
  for (auto& c : k.Karty) c = LosowaKarta(rng);
  return k;
}

// New station content: a valid configuration, and now and then raw bytes in
// the settings and card slots (any 32-bit card number, any settings byte).
void LosujPamiec(TVirtualStation& st, std::mt19937_64& rng) {
  const TKonfiguracja k = LosowaKonfiguracja(rng);
  auto& m = st.Memory;
  m[3] = BajtUstawien(k);
  m[4] = static_cast<quint8>(k.Opoznienie);
  for (int o = 0; o < 4; ++o) {
    const QString& c = k.Kody[o];
    const auto d = [&](int i) { return c[i].unicode() - u'0'; };
    m[0x20 + 2 * o] = static_cast<quint8>(16 * d(1) + d(0));
    m[0x21 + 2 * o] = static_cast<quint8>(16 * d(3) + d(2));
  }
  for (int i = 0; i < 40; ++i) {
    const quint32 v = CardValue(k.Karty[i]);
    for (int b = 0; b < 4; ++b) m[0x30 + 4 * i + b] = static_cast<quint8>(v >> (24 - 8 * b));
  }
  if (std::uniform_int_distribution<int>(0, 3)(rng) == 0) {
    m[3] = static_cast<quint8>(rng());
    m[4] = static_cast<quint8>(rng());
    for (int i = 0x30; i < 0xD0; ++i)
      if (std::uniform_int_distribution<int>(0, 7)(rng) == 0) m[i] = static_cast<quint8>(rng());
  }
}

// ---- the soak --------------------------------------------------------------------

struct TWyniki {
  long operations = 0, exchanges = 0, faults = 0, failuresReported = 0, successes = 0;
  long lost = 0, broken = 0, silent = 0;
};

std::atomic<long> postep{0};

// Runs the event loop until no exchange holds the link or waits for it, nor
// a question of the user's that leads to one.
void CzekajNaKoniec() {
  while (Main->Sterownik().Zajety() || Main->Sterownik().ZadaniaWToku() > 0 ||
         Main->Sterownik().PytaniaOtwarte())
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

class TSoak {
 public:
  TSoak(std::shared_ptr<TKaprysnyPanel> panel, std::mt19937_64& rng)
      : panel_(std::move(panel)), rng_(rng), uiRng_(rng()) {
    // Answers every modal dialog: records a message box's text and presses the
    // button an installer would (Yes to the write question, No to the copy
    // question, OK otherwise); any other dialog is cancelled.
    answer_.setInterval(0);
    QObject::connect(&answer_, &QTimer::timeout, [this] {
      // A dialog answered here hides at once, so a visible one is always a new
      // showing (the password dialog lives for the whole run and comes back).
      QWidget* w = QApplication::activeModalWidget();
      if (!w || !w->isVisible()) return;
      if (auto* box = qobject_cast<QMessageBox*>(w)) {
        const QString text = box->text();
        texts_.append(text);
        textOpens_.append(panel_->run.opens);
        // No copy of what the station held could be kept: the write goes on
        // without it (Yes), as a job of its own, and is judged by its own
        // exchanges (the copy's job has ended: the question comes from its
        // completion).
        const bool bezKopii =
            text.startsWith(Komunikat(kom::KopiaNieZachowana).section(QLatin1Char('%'), 0, 0));
        if (bezKopii) {
          kopiaOdrzucona_ = true;
          panel_->run.frames = 0;
          panel_->run.validReplies6 = panel_->run.validReplies18 = 0;
          panel_->run.writeFrames = 0;
          panel_->run.allOk = true;
        }
        // A card that another slot holds is not moved (No). A write that did
        // not fully take offers to load the copy of what the station held: No
        // keeps what the user had in the window.
        const QString want =
            text.startsWith(Komunikat(kom::UstawieniaZostanaNadpisane)) || bezKopii ? QStringLiteral("Yes")
            : text == Komunikat(kom::ZapisPoprawnyZapiszKopie)                      ? QStringLiteral("No")
            : text.startsWith(Komunikat(kom::ProbujeszWpisacKarte).trimmed())       ? QStringLiteral("No")
            : Jest(text, kom::BladZapisu)                                           ? QStringLiteral("No")
                                                                                    : QStringLiteral("OK");
        for (QAbstractButton* b : box->findChildren<QAbstractButton*>()) {
          if (b->objectName() == want) {
            b->click();
            return;
          }
        }
        for (QAbstractButton* b : box->buttons()) {
          b->click();
          return;
        }
      }
      ++dialogs_;
      w->close();
    });
    answer_.start();
  }

  void Operacja(TWyniki& r) {
    panel_->NowaOperacja();
    texts_.clear();
    textOpens_.clear();
    kopiaOdrzucona_ = false;
    const TKonfiguracja before = Main->Konfiguracja();
    const auto memBefore = panel_->Station.Memory;
    const int kind = std::uniform_int_distribution<int>(0, 9)(rng_);
    const char* name = "";
    if (kind < 3) {
      name = "tick";
      Main->TimerCheckTimer();
      CzekajNaKoniec();
      CheckTick(r);
    } else if (kind < 5) {
      name = "read";
      if (std::uniform_int_distribution<int>(0, 1)(rng_) == 0) LosujPamiec(panel_->Station, rng_);
      const auto mem = panel_->Station.Memory;
      MeanwhileSomething();
      Main->ButtonOdczytClick();
      CzekajNaKoniec();
      CheckRead(r, before, ZPamieci(mem));
    } else if (kind < 7) {
      name = "write";
      // Now a whole new configuration, now one card or code changed from
      // what the station holds (the write then sends one row).
      if (std::uniform_int_distribution<int>(0, 1)(rng_) == 0) {
        Main->UstawKonfiguracje(LosowaKonfiguracja(rng_));
      } else {
        TKonfiguracja k = ZPamieci(memBefore);
        if (std::uniform_int_distribution<int>(0, 3)(rng_) == 0)
          k.Kody[std::uniform_int_distribution<int>(0, 3)(rng_)] = Cyfry(rng_, 4, true);
        else
          k.Karty[std::uniform_int_distribution<int>(0, 39)(rng_)] = LosowaKarta(rng_);
        Main->UstawKonfiguracje(k);
      }
      const TKonfiguracja written = Main->Konfiguracja();
      MeanwhileSomething();
      Main->ButtonZapisClick();
      CzekajNaKoniec();
      CheckWrite(r, written, memBefore);
    } else {
      name = "capture";
      std::optional<quint32> card;
      if (std::uniform_int_distribution<int>(0, 3)(rng_) != 0) card = static_cast<quint32>(rng_());
      panel_->Station.CardAtReader = card;
      const int k = std::uniform_int_distribution<int>(0, 39)(rng_);
      QLineEdit* box = Okno().EditKarty[k];
      QLineEdit* second = Okno().EditKarty[(k + 1 + std::uniform_int_distribution<int>(0, 38)(rng_)) % 40];
      const QString old = box->text();
      const QString oldSecond = second->text();
      const bool connected = Main->Sterownik().Polaczony();
      // Now and then the user double-clicks another box while the capture waits for a card.
      const bool twice = connected && std::uniform_int_distribution<int>(0, 3)(rng_) == 0;
      if (twice) {
        QPointer<QLineEdit> b2(second);
        QMetaObject::invokeMethod(
            qApp,
            [b2] {
              if (b2 && Main->Sterownik().Zajety()) Main->Edit00DblClick(b2);
            },
            Qt::QueuedConnection);
      } else {
        MeanwhileSomething();
      }
      panel_->ZapamietajPierwszy = twice;
      Main->Edit00DblClick(box);
      CzekajNaKoniec();
      // What the first capture did and said: everything before a second one began.
      const TKaprysnyPanel::Przebieg first = panel_->Pierwszy ? *panel_->Pierwszy : panel_->run;
      QStringList firstTexts;
      for (qsizetype i = 0; i < texts_.size(); ++i)
        if (!panel_->Pierwszy || textOpens_[i] <= 1) firstTexts << texts_[i];
      panel_->Station.CardAtReader.reset();
      CheckCapture(r, box, old, connected, card, first, firstTexts);
      if (twice) CheckSecondCapture(r, second, oldSecond, card);
    }
    Okno().TimerCheck->stop();
    CheckReleased(r, name, kind >= 3);
    r.operations++;
    r.exchanges += panel_->run.frames;
    r.faults += panel_->run.faults;
    r.silent += panel_->run.silentFaults;
    postep++;
  }

  int dialogs_ = 0;

 private:
  // Something a user might do while the exchange about to start runs: it
  // comes from the event loop the window keeps running meanwhile.
  void MeanwhileSomething() {
    const int what = std::uniform_int_distribution<int>(0, 5)(uiRng_);
    Meanwhile(what, postep, 1000);
  }
  // Waits (re-posting itself) for the exchange to hold the link: a question
  // asked before it (the write's confirmation) comes first.
  // Only within the operation it was meant for.
  static void Meanwhile(int what, long operation, int tries) {
    QMetaObject::invokeMethod(
        qApp,
        [what, operation, tries] {
          if (!Main || operation != postep) return;
          if (!Main->Sterownik().Zajety()) {
            if (tries > 0) Meanwhile(what, operation, tries - 1);
            return;
          }
          switch (what) {
            case 0: Main->TimerCheckTimer(); break;  // a tick: it finds Busy set and does nothing
            case 1:                                  // the language menu, there and back
              Okno().JezykN[2]->trigger();
              Okno().JezykN[1]->trigger();
              break;
            case 2: Okno().AkcjaOtworz->trigger(); break;  // the file dialog: cancelled
            case 3: Okno().AkcjaZapiszJako->trigger(); break;
            default: break;  // nothing
          }
        },
        Qt::QueuedConnection);
  }

  void Broken(TWyniki& r, const char* what) {
    ++r.broken;
    if (r.broken <= 20) std::fprintf(stderr, "soak: operation %ld: %s\n", r.operations, what);
  }
  void Lost(TWyniki& r, const char* what) {
    ++r.lost;
    if (r.lost <= 20)
      std::fprintf(stderr, "soak: operation %ld: LOST: %s (station:%s; faults %ld)\n", r.operations, what,
                   qPrintable(panel_->run.manner), panel_->run.faults);
  }

  // Message `n` is the text of the box, or its first line (the write error
  // goes on to name what the station does not hold).
  static bool Jest(const QString& text, int n) {
    return text == Komunikat(n) || text.startsWith(Komunikat(n) + QLatin1Char('\n'));
  }
  bool Reported(int n) const {
    return std::any_of(texts_.begin(), texts_.end(), [n](const QString& t) { return Jest(t, n); });
  }

  void CheckReleased(TWyniki& r, const char* name, bool userOperation) {
    if (Main->Sterownik().Zajety())
      Broken(r, qPrintable(QStringLiteral("Busy still set after a %1").arg(QLatin1String(name))));
    if (QApplication::activeModalWidget()) Broken(r, "a dialog stayed open");
    // The station's controls follow the last tick's finding: usable exactly
    // when it found a station that takes the password.
    const bool stacja =
        Main->Sterownik().WynikProby() == TWynikProby::Polaczono && Main->Sterownik().HasloPrzyjete();
    if (userOperation && stacja && (!Okno().Modul_KRD->isEnabled() || Okno().PanelButtons->isHidden()))
      Broken(r,
             qPrintable(QStringLiteral("panel controls not released after a %1").arg(QLatin1String(name))));
    if (!stacja && Okno().Modul_KRD->isEnabled())
      Broken(r, qPrintable(QStringLiteral("panel controls usable after a %1 although the last tick found no "
                                          "station that takes the password")
                               .arg(QLatin1String(name))));
  }

  void CheckTick(TWyniki& r) {
    const auto& run = panel_->run;
    if (run.opens == 0) return;  // a tick that found Busy set does nothing
    // The controls open only when the station identified itself and took the password.
    if (Okno().Modul_KRD->isEnabled() && (run.validReplies6 < 1 || run.validReplies18 < 1))
      Broken(r, "a tick unlocked the panel controls without a valid identify and password reply");
    if (!Okno().Modul_KRD->isEnabled() && run.allOk && run.faults == 0 &&
        Okno().Edit_haslo->text() == panel_->Station.Password())
      Broken(r, "a clean tick with the right password left the panel controls locked");
  }

  // Each group of values is unchanged or what the station holds; success only when all came.
  void CheckRead(TWyniki& r, const TKonfiguracja& before, const TKonfiguracja& station) {
    const TKonfiguracja now = Main->Konfiguracja();
    const bool ok = Reported(kom::OdczytPoprawny), failed = Reported(kom::BladOdczytu);
    if (ok == failed) Broken(r, "a read reported neither or both outcomes");
    if (failed) ++r.failuresReported;
    if (ok) ++r.successes;
    const auto& run = panel_->run;
    // A reply that did not fit is asked for once more, so a read may succeed
    // although a fault was injected; what it shows must be the station's.
    const bool clean = run.faults == 0;
    if (ok && run.validReplies18 < 12) Lost(r, "a read reported success without twelve whole replies");
    if (ok && !(now == station)) Lost(r, "a read reported success but the controls differ from the station");
    if (failed && clean && Okno().Edit_haslo->text() == panel_->Station.Password())
      Broken(
          r,
          qPrintable(
              QStringLiteral("a read with no fault injected reported failure (station:%1)").arg(run.manner)));
    if (!UstawieniaRowne(now, before) && !UstawieniaRowne(now, station))
      Lost(r, "settings hold values nobody sent");
    if (now.Kody != before.Kody && now.Kody != station.Kody) Lost(r, "codes hold values nobody sent");
    for (int j = 0; j < 10; ++j) {
      bool asBefore = true, asStation = true;
      for (int c = 4 * j; c < 4 * j + 4; ++c) {
        asBefore &= now.Karty[c] == before.Karty[c];
        asStation &= now.Karty[c] == station.Karty[c];
      }
      if (!asBefore && !asStation) Lost(r, "card boxes hold values nobody sent");
    }
  }

  // The rule: a write reported as a success means the station holds exactly
  // what the window held, whatever failed on the way (a failed exchange, a
  // write the station dropped or stored with a bit wrong).
  void CheckWrite(TWyniki& r, const TKonfiguracja& written, const std::array<quint8, 256>& memBefore) {
    const bool ok = Reported(kom::ZapisPoprawnyZapiszKopie), failed = Reported(kom::BladZapisu);
    // The station held every byte already: the window says so and sends nothing.
    const bool juzMa = Reported(kom::PanelMaUstawienia);
    if (int(ok) + int(failed) + int(juzMa) != 1) Broken(r, "a write reported no outcome or more than one");
    if (failed) ++r.failuresReported;
    if (ok || juzMa) ++r.successes;
    if (!(Main->Konfiguracja() == written)) Lost(r, "a write changed the controls");
    const auto& m = panel_->Station.Memory;
    const auto& run = panel_->run;
    if (juzMa) {
      if (run.writeFrames != 0) Broken(r, "a write told the station holds it already, yet sent write frames");
      const TKonfiguracja st = ZPamieci(m);
      bool same = UstawieniaRowne(st, written) && st.Kody == written.Kody;
      for (int c = 0; c < 40; ++c) same &= CardValue(st.Karty[c]) == CardValue(written.Karty[c]);
      if (!same) Lost(r, "a write told the station holds it already, but the station does not");
    }
    const bool clean = run.allOk && run.faults == 0;
    if (failed && clean && Okno().Edit_haslo->text() == panel_->Station.Password())
      Broken(r, qPrintable(QStringLiteral("a write with no fault injected reported failure (station:%1)")
                               .arg(run.manner)));
    // However the station answered: a write it holds whole is not reported as failed.
    if (failed && clean) {
      const TKonfiguracja st = ZPamieci(m);
      bool stored = UstawieniaRowne(st, written) && st.Kody == written.Kody;
      for (int c = 0; c < 40; ++c) stored &= CardValue(st.Karty[c]) == CardValue(written.Karty[c]);
      if (stored)
        Broken(r, qPrintable(QStringLiteral("a write the station stored was reported as failed (station:%1)")
                                 .arg(run.manner)));
    }
    // What the write does not own stays as it was, whatever happened: the
    // byte at 0x00 and the installer password included.
    for (int a = 0; a < 256; ++a) {
      const bool owned = (a >= 3 && a <= 7) || (a >= 0x20 && a <= 0x27) || (a >= 0x30 && a < 0xD0);
      if (!owned && m[a] != memBefore[a]) {
        Lost(r,
             qPrintable(QStringLiteral("a write changed station byte 0x%1").arg(a, 2, 16, QLatin1Char('0'))));
        break;
      }
    }
    // Without a fault, only the rows that differ go out (every row when the
    // write went on without a copy), once each.
    if (ok && clean) {
      int differing = 0;
      for (int row : {0x00, 0x20})
        differing += !std::equal(m.begin() + row, m.begin() + row + 8, memBefore.begin() + row);
      for (int row = 0x30; row < 0xD0; row += 8)
        differing += !std::equal(m.begin() + row, m.begin() + row + 8, memBefore.begin() + row);
      const int expected = kopiaOdrzucona_ ? 22 : differing;
      if (run.writeFrames != expected)
        Broken(r, qPrintable(QStringLiteral(
                                 "a clean write sent %1 write frames for %2 rows that differ (station:%3)")
                                 .arg(run.writeFrames)
                                 .arg(expected)
                                 .arg(run.manner)));
    }
    if (ok) {
      const TKonfiguracja st = ZPamieci(m);
      bool same = UstawieniaRowne(st, written) && st.Kody == written.Kody;
      for (int c = 0; c < 40; ++c) same &= CardValue(st.Karty[c]) == CardValue(written.Karty[c]);
      same &= m[5] == 0xFF && m[6] == 0xFF && m[7] == 0xFF;
      if (!same) Lost(r, "a write reported success but the station does not hold the configuration");
      // The copy kept before it holds what the station held.
      if (!kopiaOdrzucona_) {
        const std::vector<TKopiaStacji> kopie = KopieStacji(preferences::StationBackupFolder());
        TKonfiguracja kopia = KonfiguracjaStartowa();
        if (kopie.empty() || !WczytajPlikUstawien(kopie.front().Sciezka, kopia).Otwarty)
          Lost(r, "a write kept no copy of what the station held");
        else {
          const TKonfiguracja byla = ZPamieci(memBefore);
          bool takSamo = UstawieniaRowne(kopia, byla) && kopia.Kody == byla.Kody;
          for (int c = 0; c < 40; ++c) takSamo &= CardValue(kopia.Karty[c]) == CardValue(byla.Karty[c]);
          if (!takSamo) Lost(r, "the copy kept before a write differs from what the station held");
        }
      }
    }
  }

  static QString CardTextOf(const std::optional<quint32>& card) {
    if (!card) return QString();
    return static_cast<qint32>(*card) == -1 ? QString() : QString::number(static_cast<qint32>(*card));
  }

  void CheckCapture(TWyniki& r, QLineEdit* box, const QString& old, bool connected,
                    const std::optional<quint32>& card, const TKaprysnyPanel::Przebieg& run,
                    const QStringList& texts) {
    if (!connected) {
      if (box->text() != old) Lost(r, "a capture without a connection changed the box");
      return;
    }
    const QString text = box->text();
    QString fromLastRead;
    {
      quint32 v = 0;
      for (int i = 1; i <= 4; ++i) v = (v << 8) | (i < run.lastRead.size() ? quint8(run.lastRead[i]) : 0u);
      fromLastRead = static_cast<qint32>(v) == -1 ? QString() : QString::number(static_cast<qint32>(v));
    }
    const QString cardText = CardTextOf(card);
    bool duplicate = false;  // the card was another slot's: the user kept it there
    for (const QString& t : texts) duplicate |= t.startsWith(Komunikat(kom::ProbujeszWpisacKarte).trimmed());
    if (duplicate && text == old) {
      // kept, as answered
    } else if (run.validReplies6 == 0) {
      // No valid reply: the box keeps its card and the user is told.
      if (text != old) Lost(r, "a capture without a valid reply changed the box");
      if (!texts.contains(Komunikat(kom::BladOdczytuKarty)))
        Broken(r, "a capture without a valid reply was not reported");
    } else {
      if (text != cardText && text != fromLastRead)
        Lost(r, "a capture put a number into the box that the station never sent");
      if (card && text != cardText) Lost(r, "a captured card did not reach the box");
    }
    if (!box->isEnabled()) Broken(r, "the capture box stayed disabled");
  }

  // The capture asked for during another: it ran after it and ended.
  void CheckSecondCapture(TWyniki& r, QLineEdit* box, const QString& old,
                          const std::optional<quint32>& card) {
    const QString text = box->text();
    if (text != old && text != CardTextOf(card) && text != QString())
      Lost(r, "a second capture put a number into its box that the station never sent");
    if (!box->isEnabled()) Broken(r, "the second capture's box stayed disabled");
  }

  std::shared_ptr<TKaprysnyPanel> panel_;
  std::mt19937_64& rng_;
  std::mt19937_64 uiRng_;  // for what the window's thread does meanwhile (rng_ serves the link's thread)
  QTimer answer_;
  QStringList texts_;
  QList<int> textOpens_;         // per text: the cable opens of the operation so far
  bool kopiaOdrzucona_ = false;  // this write went on without a copy
};

}  // namespace

// The offscreen platform's notes about window hints are no findings.
void Komunikaty(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (text.contains(QLatin1String("propagateSizeHints")) || text.contains(QLatin1String("XDG_RUNTIME_DIR")))
    return;
  std::fprintf(stderr, "%s\n", qPrintable(text));
  if (type == QtFatalMsg) std::abort();
}

int main(int argc, char** argv) {
  qInstallMessageHandler(Komunikaty);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  long targetExchanges = 10000;
  double seconds = 600;
  quint64 seed = 20240611;
  double rate = 0.08;
  for (int i = 1; i + 1 < argc; i += 2) {
    const QByteArray a = argv[i];
    if (a == "--exchanges")
      targetExchanges = std::atol(argv[i + 1]);
    else if (a == "--seconds")
      seconds = std::atof(argv[i + 1]);
    else if (a == "--seed")
      seed = std::strtoull(argv[i + 1], nullptr, 10);
    else if (a == "--rate")
      rate = std::atof(argv[i + 1]);
  }
  QApplication app(argc, argv);

  QTemporaryDir dir;
  preferences::SetPathOverride(dir.filePath(QStringLiteral("vestino-pro.ini")));
  TManualClock clock;
  SetLinkClock(&clock);
  std::mt19937_64 rng(seed);
  auto panel = std::make_shared<TKaprysnyPanel>(rng, rate);
  SetDriverSource([panel] { return std::static_pointer_cast<TFtdiDriver>(panel); });

  // A hang is the one fault the checks below cannot see: a watchdog ends the run.
  std::atomic<bool> done{false};
  std::thread watchdog([&done] {
    long seen = -1;
    int still = 0;
    while (!done) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      const long p = postep;
      still = p == seen ? still + 1 : 0;
      seen = p;
      if (still >= 600) {  // two minutes without finishing an operation
        std::fprintf(stderr, "soak: HANG: no operation finished for two minutes (after %ld)\n", p);
        std::fflush(stderr);
        std::_Exit(3);
      }
    }
  });

  UtworzOkna(TZrodloLacza{{}, &clock});
  Okno().TimerCheck->stop();
  // The installer's password, as the monitor puts in the factory default.
  Okno().Edit_haslo->setText(panel->Station.Password());
  TWyniki r;
  {
    TSoak soak(panel, rng);
    const auto start = std::chrono::steady_clock::now();
    while (r.exchanges < targetExchanges &&
           std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds)
      soak.Operacja(r);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("soak_faults: seed %llu, fault rate %.3f, %.1f s\n", static_cast<unsigned long long>(seed),
                rate, took);
    std::printf("  operations          %ld\n", r.operations);
    std::printf("  exchanges           %ld\n", r.exchanges);
    std::printf("  faults injected     %ld (of them writes dropped or stored wrong: %ld)\n", r.faults,
                r.silent);
    std::printf("  successes reported  %ld\n", r.successes);
    std::printf("  failures reported   %ld\n", r.failuresReported);
    std::printf("  other dialogs       %d\n", soak.dialogs_);
    std::printf("  rules broken        %ld\n", r.broken);
    std::printf("  lost                %ld\n", r.lost);
  }
  done = true;
  watchdog.join();
  ZwolnijOkna();
  SetDriverSource({});
  SetLinkClock(nullptr);
  preferences::SetPathOverride(QString());
  const bool enough = r.exchanges >= targetExchanges;
  if (!enough) std::printf("  (time budget ended before %ld exchanges)\n", targetExchanges);
  return (r.lost == 0 && r.broken == 0) ? 0 : 1;
}
