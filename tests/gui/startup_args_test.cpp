// The program started from a shell: the arguments answered without a window,
// and the style the window is drawn in.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include "app/startup.h"

namespace {

struct Wynik {
  int exitCode = -1;
  QProcess::ExitStatus status = QProcess::CrashExit;
  QString out;
  QString err;
};

// Runs the built program with `args` where no display can be reached.
Wynik UruchomBezEkranu(const QStringList& args) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
    env.remove(QString::fromLatin1(name));
  QProcess proc;
  proc.setProcessEnvironment(env);
  proc.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("vestino-pro")), args);
  Wynik w;
  if (!proc.waitForFinished(60000)) {
    proc.kill();
    proc.waitForFinished();
    return w;
  }
  w.exitCode = proc.exitCode();
  w.status = proc.exitStatus();
  w.out = QString::fromUtf8(proc.readAllStandardOutput());
  w.err = QString::fromUtf8(proc.readAllStandardError());
  return w;
}

TEST(StartFromShell, HelpAndVersionNeedNoDisplay) {
  struct Przypadek {
    QStringList args;
    QStringList mentions;  // what standard output must hold
  };
  const Przypadek cases[] = {
      {{"--help"}, {"Usage: vestino-pro", "--demo", "--version", "vestino-cli"}},
      {{"-h"}, {"Usage: vestino-pro"}},
      {{"--demo", "--help"}, {"Usage: vestino-pro"}},
      {{"--version"}, {"vestino-pro 1.0\n"}},
      {{"--demo", "--version"}, {"vestino-pro 1.0\n"}},
  };
  for (const Przypadek& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const Wynik w = UruchomBezEkranu(c.args);
    EXPECT_EQ(w.status, QProcess::NormalExit) << w.err.toStdString();
    EXPECT_EQ(w.exitCode, 0) << w.err.toStdString();
    for (const QString& m : c.mentions) EXPECT_TRUE(w.out.contains(m)) << w.out.toStdString();
    EXPECT_TRUE(w.err.isEmpty()) << w.err.toStdString();
  }
  // The version line is the whole answer.
  EXPECT_EQ(UruchomBezEkranu({"--version"}).out, QStringLiteral("vestino-pro 1.0\n"));
}

TEST(StartFromShell, OtherArgumentsAreLeftToTheWindow) {
  const char* const argv[] = {"vestino-pro", "--demo", "-platform", "offscreen", nullptr};
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  EXPECT_FALSE(ObsluzArgumentyBezOkna(4, argv, out).has_value());
  EXPECT_EQ(std::ftell(out), 0L) << "nothing printed";
  std::fclose(out);
}

TEST(StartFromShell, TheWindowIsDrawnInFusionWhateverTheDesktopChose) {
  const QString before = QApplication::style()->name();
  for (const QString& desktop : QStyleFactory::keys()) {
    SCOPED_TRACE(desktop.toStdString());
    QApplication::setStyle(QStyleFactory::create(desktop));
    UstawStylProgramu();
    // The program's style passes its drawing to Fusion.
    const QStyle* styl = QApplication::style();
    if (const auto* proxy = qobject_cast<const QProxyStyle*>(styl)) styl = proxy->baseStyle();
    EXPECT_EQ(styl->name().toLower(), QStringLiteral("fusion"));
  }
  QApplication::setStyle(QStyleFactory::create(before));
}

// The overflow arrows of menu and tool bars are read when first drawn; drawn,
// they are Fusion's own, in either writing direction.
TEST(StartFromShell, TheOverflowArrowsAreFusionsOwnWhenDrawn) {
  const QString before = QApplication::style()->name();
  UstawStylProgramu();
  const QStyle* styl = QApplication::style();
  const auto* proxy = qobject_cast<const QProxyStyle*>(styl);
  ASSERT_NE(proxy, nullptr);
  for (QStyle::StandardPixmap ktora :
       {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
    for (Qt::LayoutDirection kierunek : {Qt::LeftToRight, Qt::RightToLeft}) {
      SCOPED_TRACE(testing::Message() << ktora << " " << kierunek);
      QStyleOption opcja;
      opcja.direction = kierunek;
      const QIcon ikona = styl->standardIcon(ktora, &opcja);
      const QIcon wzor = proxy->baseStyle()->standardIcon(ktora, &opcja);
      EXPECT_FALSE(ikona.isNull());
      EXPECT_EQ(ikona.availableSizes(), wzor.availableSizes());
      const QImage obraz = ikona.pixmap(QSize(16, 16)).toImage();
      EXPECT_FALSE(obraz.isNull());
      EXPECT_EQ(obraz, wzor.pixmap(QSize(16, 16)).toImage());
      // A copy made before the first drawing (changing an icon copies it) draws the same.
      QIcon kopia = styl->standardIcon(ktora, &opcja);
      kopia.setIsMask(false);
      EXPECT_EQ(kopia.pixmap(QSize(16, 16)).toImage(), obraz);
    }
  }
  QApplication::setStyle(QStyleFactory::create(before));
}

}  // namespace
