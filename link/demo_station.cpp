#include "link/demo_station.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include "link/file_guard.h"
#include "link/protocol.h"

TDemoPanel::TDemoPanel(QString path) : path_(std::move(path)) {
  if (QFileInfo::exists(path_)) {
    loaded_ = LoadMemory(path_);
    if (!loaded_) Station = TVirtualStation();  // unreadable: start from the factory content
  }
}

FT_STATUS TDemoPanel::FT_Write(FT_HANDLE handle, const void* buffer, quint32 bytesToWrite,
                               quint32* bytesWritten) {
  const auto* b = static_cast<const quint8*>(buffer);
  using namespace protokol;
  if (b && bytesToWrite > kPozycjaRozkazu && b[0] == kPoczatekRamki) {
    if (b[kPozycjaRozkazu] == kZapis) changed_ = true;
    // A capture: a fresh card number of up to nine digits lies on the reader.
    if (b[kPozycjaRozkazu] == kOdczytKarty)
      Station.CardAtReader = 100000u + QRandomGenerator::global()->bounded(900000000u - 100000u);
  }
  return TVirtualPanel::FT_Write(handle, buffer, bytesToWrite, bytesWritten);
}

TOpenReport TDemoPanel::LastOpen() const {
  TOpenReport o = TVirtualPanel::LastOpen();
  if (!o.Device.isEmpty())
    o.Device = QStringLiteral("simulated station (memory in %1)").arg(QDir::toNativeSeparators(path_));
  return o;
}

FT_STATUS TDemoPanel::FT_Close(FT_HANDLE handle) {
  const FT_STATUS st = TVirtualPanel::FT_Close(handle);
  Frames.clear();  // nobody looks at these here; a long session must not pile them up
  Calls.clear();
  if (changed_) {
    // Its folder (beside the preferences) is made the user's alone when it is missing.
    const QString folder = QFileInfo(path_).absolutePath();
    if (!QFileInfo::exists(folder)) pliki::FolderPrywatny(folder);
    saved_ = SaveMemory(path_);
    if (saved_) changed_ = false;
  }
  return st;
}

std::shared_ptr<TDemoPanel> MakeDemoPanel(const QString& path) { return std::make_shared<TDemoPanel>(path); }
