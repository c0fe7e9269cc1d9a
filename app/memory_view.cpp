// The memory-state page: the station's 256 bytes as a 16 x 16 grid of
// hexadecimal bytes, read afresh each time the page is turned to. The page only
// reads; it never writes to the station.
#include <QGuiApplication>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include "app/main_window.h"
#include "link/ftdi.h"

namespace {

// Paints the grid's cells with the weight StringGrid1DrawCell gives them; the
// header row and column also get the grey of fixed cells.
class TKomorkiSiatki : public QStyledItemDelegate {
 public:
  TKomorkiSiatki(const TMain* main, QObject* parent) : QStyledItemDelegate(parent), main_(main) {}

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    main_->StringGrid1DrawCell(index.column(), index.row(), option->font);
    if (index.row() == 0 || index.column() == 0) option->backgroundBrush = option->palette.button();
  }

 private:
  const TMain* main_;
};

}  // namespace

void TMain::StringGrid1DrawCell(int ACol, int ARow, QFont& font) const {
  font.setBold(ACol == 0 || ARow == 0);
}

void TMain::PageControl2Change() {
  // The grid is reached only through a change of page, so its painting is set
  // up here before it is first seen.
  if (!dynamic_cast<TKomorkiSiatki*>(StringGrid1->itemDelegate()))
    StringGrid1->setItemDelegate(new TKomorkiSiatki(this, StringGrid1));

  // The monitor runs only while the settings page is shown.
  if (PageControl2->currentWidget() == TabSheet10)
    TimerCheck->start();
  else
    TimerCheck->stop();

  if (PageControl2->currentWidget() != TabSheet11) return;

  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  if (QAVFTDI && QAVFTDI->Open()) {
    const QString haslo = Edit_haslo->text();
    for (int r = 0; r < 16; ++r) {
      // A row that gets no reply shows the zeros of the cleared buffer.
      QAVFTDI->ClearBufOut();
      QAVFTDI->ReadRow(static_cast<quint8>(16 * r), haslo);
      for (int c = 1; c <= 16; ++c) {
        const QString text = QStringLiteral("%1").arg(QAVFTDI->buf_out[c], 2, 16, QLatin1Char('0')).toUpper();
        if (QTableWidgetItem* item = StringGrid1->item(r + 1, c))
          item->setText(text);
        else
          StringGrid1->setItem(r + 1, c, new QTableWidgetItem(text));
      }
    }
    QAVFTDI->Close();
  }
  QGuiApplication::restoreOverrideCursor();
}
