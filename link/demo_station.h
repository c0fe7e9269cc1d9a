// The simulated station of the demo mode, shared by the window and the
// command-line tool: a virtual panel whose memory lives in a text file, so
// that what one run writes the next run reads. Where that file lies is the
// caller's choice (beside the preferences file: preferences::DemoMemoryPath).
#pragma once

#include <QString>
#include <memory>

#include "link/virtual_panel.h"

// The virtual panel with persistent memory. The memory is loaded once when the
// panel is made and saved when the link closes after an exchange that carried
// a write frame. A card held to the reader is offered on every capture, so the
// card capture can be tried without a reader.
class TDemoPanel : public TVirtualPanel {
 public:
  explicit TDemoPanel(QString path);

  const QString& Path() const { return path_; }
  // False when a memory file was there but could not be read (the factory
  // content is used instead; the file is replaced at the next write).
  bool MemoryLoaded() const { return loaded_; }
  // False when the last save after a write failed.
  bool MemorySaved() const { return saved_; }

  FT_STATUS FT_Write(FT_HANDLE handle, const void* buffer, quint32 bytesToWrite,
                     quint32* bytesWritten) override;
  FT_STATUS FT_Close(FT_HANDLE handle) override;
  // What was opened: the simulated station and its memory file.
  TOpenReport LastOpen() const override;

 private:
  QString path_;
  bool loaded_ = true;
  bool saved_ = true;
  bool changed_ = false;
};

// The demo station keeping its memory in the file `path`.
std::shared_ptr<TDemoPanel> MakeDemoPanel(const QString& path);
