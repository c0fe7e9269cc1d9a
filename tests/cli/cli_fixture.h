// The command-line tool run in-process against a virtual station, with a
// manual link clock and a preferences file in a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <array>
#include <memory>

#include "cli/cli.h"
#include "config/configuration.h"
#include "link/clock.h"
#include "link/virtual_panel.h"

struct TWynikCli {
  int rc = -1;
  QString out;
  QString err;
};

// A terminal the tests type at: interactive or not, and the lines "typed" at
// its prompts, in order; the prompts it was shown are kept.
class TTerminalTestowy : public cli::TTerminal {
 public:
  bool Interaktywny() const override { return Interaktywny_; }
  std::optional<QString> CzytajUkryte(const QString& zacheta) override {
    Zachety << zacheta;
    if (Wiersze.isEmpty()) return std::nullopt;
    return Wiersze.takeFirst();
  }
  bool Interaktywny_ = false;
  QStringList Wiersze;
  QStringList Zachety;
};

class TCliTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the tool against panel_ (or, with `domyslny`, against the driver the
  // tool picks itself: --demo, --port).
  TWynikCli Uruchom(const QStringList& args, bool domyslny = false);

  // Puts a configuration into the station's memory the way the station stores it.
  static void UmiescWStacji(TVirtualStation& s, const TKonfiguracja& k);
  // A configuration unlike the factory one in every group of fields.
  static TKonfiguracja PrzykladowaKonfiguracja();

  QString Plik(const QString& name) const { return dir_.filePath(name); }
  void ZapiszPlik(const QString& name, const QByteArray& content) const;

  QTemporaryDir dir_;
  // Not a terminal unless a test makes it one: the tests never wait for a
  // user, even when run from a terminal.
  TTerminalTestowy terminal_;
  std::shared_ptr<TVirtualPanel> panel_;
  TManualClock clock_;
};
