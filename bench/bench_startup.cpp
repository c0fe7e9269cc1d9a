// Start-up of the program to its shown main window, and its peak memory, each
// as a ratio to an empty Qt main window measured in the same run.
//
// The benchmark runs itself as child processes in two modes, alternating:
//   empty     an application object and an empty QMainWindow, shown;
//   sized     the same, resized to the program's window size first (a window
//             of that size costs its backing store whatever it holds), shown
//             for comparison;
//   program   what the program does before its message loop: the application
//             object, the style, the driver choice, the windows (the main
//             window with its start-up sequence, its dialogs prepared to be
//             built on first use), the demo mark, the main window shown.
// A child reports on a pipe when its main window has painted for the first
// time and then ends. The parent takes the wall time from starting the child
// to that report, and the child's peak resident memory from wait4().
// Both modes run on the offscreen platform; the program mode reads and writes
// a preferences file in a temporary folder.
//
//   bench_startup [rounds]      (default 15 rounds of each mode)
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/startup.h"
#include "ini/preferences.h"
#include "lang/catalogue.h"

namespace {

using Clock = std::chrono::steady_clock;

// Tells the parent, once, when the watched window has painted.
class TPierwszeMalowanie : public QObject {
 public:
  explicit TPierwszeMalowanie(int fd) : fd_(fd) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint && !done_) {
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
  if (mode == "empty" || mode == "sized") {
    QMainWindow w;
    if (mode == "sized") w.resize(866, 606 + 23);  // client area and menu bar
    w.installEventFilter(&watcher);
    w.show();
    return app.exec();
  }
  app.setApplicationName(QStringLiteral("vestino-pro"));
  preferences::SetPathOverride(QString::fromLocal8Bit(iniPath));
  UstawStylProgramu();
  PrzygotujSterownik();
  UtworzOkna();
  OznaczTrybDemo(Main);
  Main->installEventFilter(&watcher);
  Main->show();
  const int rc = app.exec();
  ZwolnijOkna();
  Zwolnij_WJ();
  return rc;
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

  const int rounds = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 15;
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

  const char* const modes[] = {"empty", "sized", "program"};
  // One run of each mode first, not counted: the file cache warms up.
  for (const char* mode : modes) Uruchom(self, mode, iniPath);

  std::vector<double> ms[3];
  std::vector<long> kb[3];
  for (int i = 0; i < rounds; ++i) {
    for (int m = 0; m < 3; ++m) {
      const Pomiar p = Uruchom(self, modes[m], iniPath);
      ms[m].push_back(p.ms);
      kb[m].push_back(p.maxRssKb);
    }
  }

  double t[3];
  double k[3];
  for (int m = 0; m < 3; ++m) {
    t[m] = Mediana(ms[m]);
    k[m] = static_cast<double>(Mediana(kb[m]));
  }
  const double rt = t[2] / t[0], rm = k[2] / k[0];
  std::printf("start-up to the first painted main window, median of %d runs (offscreen platform)\n", rounds);
  std::printf("  empty QMainWindow                %8.1f ms   peak memory %8.0f KiB\n", t[0], k[0]);
  std::printf("  empty QMainWindow, program size  %8.1f ms   peak memory %8.0f KiB\n", t[1], k[1]);
  std::printf("  vestino-pro                      %8.1f ms   peak memory %8.0f KiB\n", t[2], k[2]);
  std::printf(
      "  ratio to the empty window:       time %.2f, memory %.2f (goal <= 1.30: time %s, memory %s)\n", rt,
      rm, rt <= 1.3 ? "met" : "not met", rm <= 1.3 ? "met" : "not met");
  std::printf("  ratio to the same-size window:   time %.2f, memory %.2f\n", t[2] / t[1], k[2] / k[1]);
  return 0;
}
