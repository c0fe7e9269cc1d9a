#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <thread>

#include "link/virtual_panel.h"

// The station at the far end of a pseudo-terminal. The server keeps the
// terminal's own end open as well, so the line stays up between the clients'
// opens and closes, and reads the master end on a thread of its own: every 18
// bytes are one frame, answered as the station chooses to (at once, late, in
// two halves; a write answered or not).
struct TPtyPanel::Impl {
  std::shared_ptr<TVirtualStation> station;
  int master = -1;
  int slave = -1;
  int wake[2] = {-1, -1};
  QString path;
  std::thread thread;
  std::atomic<bool> stopping{false};
  mutable std::mutex framesLock;
  std::vector<QByteArray> frames;

  // Bytes the station has yet to send, each piece from its moment on.
  struct TPiece {
    std::chrono::steady_clock::time_point at;
    QByteArray bytes;
  };
  std::deque<TPiece> outgoing;

  void Schedule(const QByteArray& bytes, int delayMs) {
    if (bytes.isEmpty()) return;
    auto at = std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs);
    // One wire: a piece never overtakes one sent before it.
    if (!outgoing.empty()) at = std::max(at, outgoing.back().at);
    outgoing.push_back({at, bytes});
  }

  void SendDue() {
    const auto now = std::chrono::steady_clock::now();
    while (!outgoing.empty() && outgoing.front().at <= now) {
      const QByteArray reply = outgoing.front().bytes;
      outgoing.pop_front();
      qsizetype off = 0;
      while (off < reply.size()) {
        const ssize_t w = write(master, reply.constData() + off, size_t(reply.size() - off));
        if (w < 0) {
          if (errno == EINTR || errno == EAGAIN) continue;
          break;
        }
        off += w;
      }
    }
  }

  void Serve() {
    QByteArray request;
    char buf[256];
    while (!stopping.load()) {
      SendDue();
      int timeout = -1;
      if (!outgoing.empty()) {
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
            outgoing.front().at - std::chrono::steady_clock::now());
        timeout = int(std::max<qint64>(0, wait.count() + 1));
      }
      pollfd fds[2] = {{master, POLLIN, 0}, {wake[0], POLLIN, 0}};
      const int r = poll(fds, 2, timeout);
      if (r < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[1].revents) return;
      if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = read(master, buf, sizeof buf);
      if (n < 0) {
        if (errno == EINTR || errno == EAGAIN) continue;
        // EIO: no one holds the terminal's end; cannot happen while we hold it.
        return;
      }
      for (ssize_t i = 0; i < n; ++i) {
        request.append(buf[i]);
        if (request.size() < 18) continue;
        {
          std::lock_guard<std::mutex> lock(framesLock);
          frames.push_back(request);
        }
        const QByteArray answer = station->WriteAnswer(request);
        const QByteArray reply = station->Handle(request);
        request.clear();
        int delay = 0, gap = 0, answerDelay = 0;
        {
          std::lock_guard<std::mutex> lock(station->Mutex());
          delay = station->ReplyDelayMs;
          gap = station->ReplyGapMs;
          answerDelay = station->WriteAnswerDelayMs;
        }
        if (gap > 0 && reply.size() > 1) {
          Schedule(reply.left(reply.size() / 2), delay);
          Schedule(reply.mid(reply.size() / 2), delay + gap);
        } else {
          Schedule(reply, delay);
        }
        Schedule(answer, answerDelay);
      }
    }
  }

  void CloseAll() {
    for (int* fd : {&master, &slave, &wake[0], &wake[1]}) {
      if (*fd >= 0) close(*fd);
      *fd = -1;
    }
  }
};

TPtyPanel::TPtyPanel(std::shared_ptr<TVirtualStation> station) : d(std::make_unique<Impl>()) {
  d->station = station ? std::move(station) : std::make_shared<TVirtualStation>();
}

TPtyPanel::~TPtyPanel() { Stop(); }

bool TPtyPanel::Start() {
  if (d->thread.joinable()) return true;
  d->master = posix_openpt(O_RDWR | O_NOCTTY);
  if (d->master < 0) return false;
  char name[128];
  if (grantpt(d->master) != 0 || unlockpt(d->master) != 0 || ptsname_r(d->master, name, sizeof name) != 0) {
    d->CloseAll();
    return false;
  }
  d->slave = open(name, O_RDWR | O_NOCTTY);
  termios tio{};
  if (d->slave < 0 || tcgetattr(d->slave, &tio) != 0) {
    d->CloseAll();
    return false;
  }
  cfmakeraw(&tio);
  cfsetispeed(&tio, B9600);
  cfsetospeed(&tio, B9600);
  if (tcsetattr(d->slave, TCSANOW, &tio) != 0 || pipe(d->wake) != 0) {
    d->CloseAll();
    return false;
  }
  d->path = QString::fromLocal8Bit(name);
  d->stopping = false;
  d->thread = std::thread([impl = d.get()] { impl->Serve(); });
  return true;
}

QString TPtyPanel::DevicePath() const { return d->path; }

std::vector<QByteArray> TPtyPanel::Frames() const {
  std::lock_guard<std::mutex> lock(d->framesLock);
  return d->frames;
}

void TPtyPanel::Stop() {
  if (d->thread.joinable()) {
    d->stopping = true;
    const char c = 0;
    (void)!write(d->wake[1], &c, 1);
    d->thread.join();
  }
  d->CloseAll();
}
