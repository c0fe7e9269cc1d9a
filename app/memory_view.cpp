// The memory-state page: the station's 256 bytes as a 16 x 16 grid of
// hexadecimal bytes, read afresh each time the page is turned to. The page only
// reads; it never writes to the station.
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <algorithm>
#include <array>

#include "app/accessibility.h"
#include "app/main_window.h"
#include "config/memory_dump.h"
#include "link/station_formats.h"

namespace {

// Paints the grid's cells with the weight SiatkaPamieciDrawCell gives them; the
// header row and column also get the grey of fixed cells.
class TKomorkiSiatki : public QStyledItemDelegate {
 public:
  TKomorkiSiatki(const TMain* main, QObject* parent) : QStyledItemDelegate(parent), main_(main) {}

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    main_->SiatkaPamieciDrawCell(index.column(), index.row(), option->font);
    if (index.row() == 0 || index.column() == 0) option->backgroundBrush = option->palette.button();
  }

 private:
  const TMain* main_;
};

}  // namespace

void TMain::SiatkaPamieciDrawCell(int ACol, int ARow, QFont& font) const {
  font.setBold(ACol == 0 || ARow == 0);
}

QTableWidget* TMain::ZbudujSiatke() {
  auto* g = Nazwany(new QTableWidget(17, 17, StronaPamieci), "SiatkaPamieci");
  g->horizontalHeader()->hide();
  g->verticalHeader()->hide();
  g->horizontalHeader()->setDefaultSectionSize(24);
  g->verticalHeader()->setDefaultSectionSize(24);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setItemDelegate(new TKomorkiSiatki(this, g));
  for (int i = 0; i < 16; ++i) {
    g->setItem(0, i + 1, new QTableWidgetItem(NaglowekKolumny(i)));
    g->setItem(i + 1, 0, new QTableWidgetItem(NaglowekWiersza(i)));
  }
  StronaPamieci->layout()->addWidget(g);
  Opisz_Siatke_Pamieci(*this, g);
  return g;
}

void TMain::ZakladkiOknaChange() {
  // The monitor runs only while the settings page is shown.
  sterownik_->WstrzymajMonitor(TWstrzymanie::StronaPamieci, ZakladkiOkna->currentWidget() != StronaUstawien);
  if (ZakladkiOkna->currentWidget() != StronaPamieci) {
    // A read of the page left behind that has not started is not wanted any more.
    sterownik_->PorzucPamiec();
    return;
  }
  // The sixteen reads are one operation of the controller, after a tick
  // still in progress (one that waits already serves); the page locks
  // nothing and shows the hourglass meanwhile.
  SiatkaPamieci.get();
  sterownik_->Pamiec();
}

void TMain::PamiecKoniec(int, const TOdczytPamieci& pamiec) {
  // A link that did not open leaves the grid as it was.
  if (!pamiec.Otwarto) return;
  // The 256 cells are painted once, when all hold their bytes.
  SiatkaPamieci->setUpdatesEnabled(false);
  for (int r = 0; r < 16; ++r) {
    for (int c = 1; c <= 16; ++c) {
      const QString text = ByteToHex(pamiec.Bajty[static_cast<size_t>(16 * r + c - 1)]);
      if (QTableWidgetItem* item = SiatkaPamieci->item(r + 1, c))
        item->setText(text);
      else
        SiatkaPamieci->setItem(r + 1, c, new QTableWidgetItem(text));
    }
  }
  SiatkaPamieci->setUpdatesEnabled(true);
}
