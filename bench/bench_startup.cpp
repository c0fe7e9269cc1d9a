// Start-up of the program to its shown main window, and its peak memory, each
// as a ratio to a plain Qt main window that shows one line of text, measured
// in the same run.
//
// The benchmark runs itself as child processes in four modes, taking turns:
//   empty     an application object and an empty QMainWindow, shown;
//   sized     the same, resized to the program's window size first (a window
//             of that size costs its backing store whatever it holds), shown
//             for comparison;
//   text      the baseline: the sized window with one line of text in its
//             status bar, shown. Like every window that shows a word, it pays
//             for setting up the system's fonts before its first paint;
//   program   the program's own start (UruchomProgram, as main() calls it):
//             the application object, the style, the driver choice, the
//             windows (the main window with its start-up sequence, its
//             dialogs prepared to be built on first use), the demo mark, the
//             main window shown.
// A child reports on a pipe when its main window has painted for the first
// time and then ends. The parent takes the wall time from starting the child
// to that report, and the child's peak resident memory from wait4().
// Both modes run on the offscreen platform; the program mode reads and writes
// a preferences file in a temporary folder.
//
// Each round runs the four modes once, starting with a different one each
// round, so that a machine busy with other work weighs on all of them alike.
//
//   bench_startup [rounds]      (default 25 rounds of each mode)
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QStatusBar>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/startup.h"
#include "ini/preferences.h"

namespace {

using Clock = std::chrono::steady_clock;

// Tells the parent, once, when the main window has painted: watches every
// object's events (the program's main window is made inside its start) and
// takes the first paint of the application's only main window.
class TPierwszeMalowanie : public QObject {
 public:
  explicit TPierwszeMalowanie(int fd) : fd_(fd) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint && !done_ && qobject_cast<QMainWindow*>(o)) {
      done_ = true;
      const char ok = 'S';
      if (write(fd_, &ok, 1) != 1) std::_Exit(3);
      QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  int fd_;
  bool done_ = false;
};

int Dziecko(const std::string& mode, int fd, const char* iniPath, int argc, char** argv) {
  QApplication app(argc, argv);
  TPierwszeMalowanie watcher(fd);
  app.installEventFilter(&watcher);
  if (mode == "empty" || mode == "sized" || mode == "text") {
    QMainWindow w;
    if (mode != "empty") w.resize(866, 606 + 23);  // client area and menu bar
    if (mode == "text") w.statusBar()->showMessage(QStringLiteral("Vestino PRO v1.0"));
    w.show();
    return app.exec();
  }
  app.setApplicationName(QStringLiteral("vestino-pro"));
  preferences::SetPathOverride(QString::fromLocal8Bit(iniPath));
  // The program's own start, as main() makes it (no argument of its own).
  return UruchomProgram(QStringList{});
}

struct Pomiar {
  double ms = 0;
  long maxRssKb = 0;
};

Pomiar Uruchom(const char* self, const char* mode, const std::string& iniPath) {
  int fds[2];
  if (pipe(fds) != 0) {
    std::perror("pipe");
    std::exit(1);
  }
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("fork");
    std::exit(1);
  }
  if (pid == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    execl(self, self, "--child", mode, fd.c_str(), iniPath.c_str(), static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  close(fds[1]);
  char c = 0;
  const ssize_t n = read(fds[0], &c, 1);
  const auto shown = Clock::now();
  close(fds[0]);
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || n != 1 || c != 'S' || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "the %s child failed (status %d)\n", mode, status);
    std::exit(1);
  }
  return {std::chrono::duration<double, std::milli>(shown - start).count(), usage.ru_maxrss};
}

template <typename T>
T Mediana(std::vector<T> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--child") == 0) {
    if (argc != 5) return 2;  // a child never starts children of its own
    int qtArgc = 1;
    return Dziecko(argv[2], std::atoi(argv[3]), argv[4], qtArgc, argv);
  }

  const int rounds = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 25;
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  char self[4096];
  const ssize_t len = readlink("/proc/self/exe", self, sizeof(self) - 1);
  if (len <= 0) {
    std::perror("readlink");
    return 1;
  }
  self[len] = '\0';

  QTemporaryDir dir;
  if (!dir.isValid()) {
    std::fprintf(stderr, "no temporary folder\n");
    return 1;
  }
  const std::string iniPath = dir.filePath(QStringLiteral("vestino-pro.ini")).toStdString();
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {  // Qt warns on every start without one
    const std::string runtime = dir.filePath(QStringLiteral("runtime")).toStdString();
    if (mkdir(runtime.c_str(), 0700) == 0) setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  }

  constexpr int kTryby = 4;
  const char* const modes[kTryby] = {"empty", "sized", "text", "program"};
  enum { kPuste, kRozmiar, kTekst, kProgram };
  // One run of each mode first, not counted: the file cache warms up.
  for (const char* mode : modes) Uruchom(self, mode, iniPath);

  std::vector<double> ms[kTryby];
  std::vector<long> kb[kTryby];
  for (int i = 0; i < rounds; ++i) {
    for (int j = 0; j < kTryby; ++j) {
      const int m = (i + j) % kTryby;
      const Pomiar p = Uruchom(self, modes[m], iniPath);
      ms[m].push_back(p.ms);
      kb[m].push_back(p.maxRssKb);
    }
  }

  double t[kTryby];
  double k[kTryby];
  for (int m = 0; m < kTryby; ++m) {
    t[m] = Mediana(ms[m]);
    k[m] = static_cast<double>(Mediana(kb[m]));
  }
  const double rt = t[kProgram] / t[kTekst], rm = k[kProgram] / k[kTekst];
  std::printf("start-up to the first painted main window, median of %d runs (offscreen platform)\n", rounds);
  std::printf("  empty QMainWindow                %8.1f ms   peak memory %8.0f KiB\n", t[kPuste], k[kPuste]);
  std::printf("  empty QMainWindow, program size  %8.1f ms   peak memory %8.0f KiB\n", t[kRozmiar],
              k[kRozmiar]);
  std::printf("  text window (one status line)    %8.1f ms   peak memory %8.0f KiB\n", t[kTekst], k[kTekst]);
  std::printf("  vestino-pro                      %8.1f ms   peak memory %8.0f KiB\n", t[kProgram],
              k[kProgram]);
  std::printf("  ratio to the empty window:       time %.2f, memory %.2f\n", t[kProgram] / t[kPuste],
              k[kProgram] / k[kPuste]);
  std::printf("  ratio to the same-size window:   time %.2f, memory %.2f\n", t[kProgram] / t[kRozmiar],
              k[kProgram] / k[kRozmiar]);
  std::printf("  goal against the text window: time <= 1.20 (%s), memory <= 1.15 (%s)\n",
              rt <= 1.2 ? "met" : "not met", rm <= 1.15 ? "met" : "not met");
  std::printf("text window: time %.2f memory %.2f\n", rt, rm);
  return 0;
}
