// The simulated station of the demo mode, shared by the window and the
// command-line tool: a virtual panel whose memory lives in a text file beside
// the preferences file, so that what one run writes the next run reads.
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QString>
#include <memory>

#include "ini/preferences.h"
#include "link/virtual_panel.h"

// The file that keeps the simulated station's 256 bytes: beside the
// preferences file (beside the program for a portable build, the user's
// configuration folder for an installed one).
inline QString SciezkaPamieciDemo() {
  return QFileInfo(preferences::Path()).absolutePath() + QStringLiteral("/vestino-pro-demo.txt");
}

// The virtual panel with persistent memory. The memory is loaded once when the
// panel is made and saved when the link closes after an exchange that carried
// a write frame. A card held to the reader is offered on every capture, so the
// card capture can be tried without a reader.
class TDemoPanel : public TVirtualPanel {
 public:
  explicit TDemoPanel(QString path) : path_(std::move(path)) {
    if (QFileInfo::exists(path_)) {
      wczytano_ = LoadMemory(path_);
      if (!wczytano_) Station = TVirtualStation();  // unreadable: start from the factory content
    }
  }

  const QString& Sciezka() const { return path_; }
  // False when a memory file was there but could not be read (the factory
  // content is used instead; the file is replaced at the next write).
  bool PamiecWczytana() const { return wczytano_; }
  // False when the last save after a write failed.
  bool PamiecZapisana() const { return zapisano_; }

  FT_STATUS FT_Write(FT_HANDLE handle, const void* buffer, quint32 bytesToWrite,
                     quint32* bytesWritten) override {
    const auto* b = static_cast<const quint8*>(buffer);
    if (b && bytesToWrite >= 2 && b[0] == 0x55) {
      if (b[1] == 0x36) zmieniona_ = true;
      // A capture: a fresh card number of up to nine digits lies on the reader.
      if (b[1] == 0x34)
        Station.CardAtReader = 100000u + QRandomGenerator::global()->bounded(900000000u - 100000u);
    }
    return TVirtualPanel::FT_Write(handle, buffer, bytesToWrite, bytesWritten);
  }

  FT_STATUS FT_Close(FT_HANDLE handle) override {
    const FT_STATUS st = TVirtualPanel::FT_Close(handle);
    Frames.clear();  // nobody looks at these here; a long session must not pile them up
    Calls.clear();
    if (zmieniona_) {
      QDir().mkpath(QFileInfo(path_).absolutePath());
      zapisano_ = SaveMemory(path_);
      if (zapisano_) zmieniona_ = false;
    }
    return st;
  }

 private:
  QString path_;
  bool wczytano_ = true;
  bool zapisano_ = true;
  bool zmieniona_ = false;
};

inline std::shared_ptr<TDemoPanel> UtworzPanelDemo(const QString& path = SciezkaPamieciDemo()) {
  return std::make_shared<TDemoPanel>(path);
}
