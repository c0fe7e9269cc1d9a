// The memory grid as assistive technology reads it. The grid holds its header
// texts in its own first row and column ("0" to "F" across, "00" to "F0"
// down) and keeps the view's header sections hidden; read as an ordinary
// table, every byte would carry the hidden sections' running numbers as its
// headers and the real headers would be plain cells. Here the first row is
// read as column headers, the first column as row headers, and the table
// itself is the 16 x 16 bytes, each cell pointing at its two headers.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QTableWidget>
#include <algorithm>
#include <vector>

#include "app/accessibility.h"

namespace {

// Set on a grid whose first row and column hold its headers.
constexpr char kNaglowkiWSiatce[] = "naglowkiWPierwszejKomorce";

class TSiatkaDostepna;

// One cell of the grid: the corner, a column header (row 0), a row header
// (column 0) or a byte. Rows and columns are those of the grid's model.
class TKomorkaDostepna : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  TKomorkaDostepna(QTableWidget* siatka, int wiersz, int kolumna)
      : siatka_(siatka), wiersz_(wiersz), kolumna_(kolumna) {}

  int Wiersz() const { return wiersz_; }
  int Kolumna() const { return kolumna_; }
  const QTableWidget* Siatka() const { return siatka_; }

  bool isValid() const override {
    return siatka_ && wiersz_ < siatka_->rowCount() && kolumna_ < siatka_->columnCount();
  }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return siatka_ ? siatka_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(siatka_); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }

  QString text(QAccessible::Text t) const override {
    if (!isValid() || (t != QAccessible::Name && t != QAccessible::Value)) return QString();
    const QTableWidgetItem* item = siatka_->item(wiersz_, kolumna_);
    return item ? item->text() : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}  // the grid only shows

  QRect rect() const override {
    if (!isValid()) return QRect();
    const QRect r = siatka_->visualRect(siatka_->model()->index(wiersz_, kolumna_));
    return QRect(siatka_->viewport()->mapToGlobal(r.topLeft()), r.size());
  }

  QAccessible::Role role() const override {
    if (wiersz_ == 0 && kolumna_ == 0) return QAccessible::Pane;
    if (wiersz_ == 0) return QAccessible::ColumnHeader;
    if (kolumna_ == 0) return QAccessible::RowHeader;
    return QAccessible::Cell;
  }

  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) return s;
    s.readOnly = true;
    if (!siatka_->isVisible()) s.invisible = true;
    const QRect r = siatka_->visualRect(siatka_->model()->index(wiersz_, kolumna_));
    if (!r.intersects(siatka_->viewport()->rect())) s.offscreen = true;
    if (role() == QAccessible::Cell) {
      s.selectable = true;
      s.focusable = true;
      s.selected = isSelected();
      s.focused =
          siatka_->hasFocus() && siatka_->currentIndex() == siatka_->model()->index(wiersz_, kolumna_);
    }
    return s;
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TableCellInterface && role() == QAccessible::Cell)
      return static_cast<QAccessibleTableCellInterface*>(this);
    return nullptr;
  }

  // ---- a byte's place in the table of bytes -------------------------------
  bool isSelected() const override {
    return isValid() && siatka_->selectionModel() &&
           siatka_->selectionModel()->isSelected(siatka_->model()->index(wiersz_, kolumna_));
  }
  QList<QAccessibleInterface*> columnHeaderCells() const override;
  QList<QAccessibleInterface*> rowHeaderCells() const override;
  int columnIndex() const override { return kolumna_ - 1; }
  int rowIndex() const override { return wiersz_ - 1; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return parent(); }

 private:
  QPointer<QTableWidget> siatka_;
  const int wiersz_;
  const int kolumna_;
};

// The grid: a table of the bytes whose children are all cells of the grid,
// the header row first, then each row led by its header.
class TSiatkaDostepna : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit TSiatkaDostepna(QTableWidget* siatka) : QAccessibleWidget(siatka, QAccessible::Table) {}

  ~TSiatkaDostepna() override {
    for (QAccessible::Id id : dzieci_)
      if (id) QAccessible::deleteAccessibleInterface(id);
  }

  QTableWidget* Siatka() const { return static_cast<QTableWidget*>(widget()); }
  int Kolumny() const { return Siatka()->columnCount(); }  // of the grid, header column included

  // The child at the grid's row and column, made on first use and kept.
  QAccessibleInterface* Komorka(int wiersz, int kolumna) const {
    if (wiersz < 0 || kolumna < 0 || wiersz >= Siatka()->rowCount() || kolumna >= Kolumny()) return nullptr;
    const size_t i = static_cast<size_t>(wiersz * Kolumny() + kolumna);
    if (dzieci_.size() != static_cast<size_t>(Siatka()->rowCount() * Kolumny())) Zapomnij();
    if (!dzieci_[i])
      dzieci_[i] = QAccessible::registerAccessibleInterface(new TKomorkaDostepna(Siatka(), wiersz, kolumna));
    return QAccessible::accessibleInterface(dzieci_[i]);
  }

  // ---- the interface as a whole ------------------------------------------------
  int childCount() const override { return Siatka()->rowCount() * Kolumny(); }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    return Komorka(index / Kolumny(), index % Kolumny());
  }
  int indexOfChild(const QAccessibleInterface* iface) const override {
    const auto* k = dynamic_cast<const TKomorkaDostepna*>(iface);
    if (!k || k->Siatka() != Siatka()) return -1;
    return k->Wiersz() * Kolumny() + k->Kolumna();
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint p = Siatka()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex i = Siatka()->indexAt(p);
    return i.isValid() ? Komorka(i.row(), i.column()) : nullptr;
  }
  QAccessibleInterface* focusChild() const override {
    const QModelIndex i = Siatka()->currentIndex();
    if (!Siatka()->hasFocus() || !i.isValid()) return nullptr;
    return Komorka(i.row(), i.column());
  }
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  // ---- the table of bytes: row r and column c are the grid's r + 1 and c + 1 -----
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override {
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) return nullptr;
    return Komorka(row + 1, column + 1);
  }
  int rowCount() const override { return std::max(0, Siatka()->rowCount() - 1); }
  int columnCount() const override { return std::max(0, Kolumny() - 1); }
  QString columnDescription(int column) const override { return Tekst(0, column + 1); }
  QString rowDescription(int row) const override { return Tekst(row + 1, 0); }

  QList<QAccessibleInterface*> selectedCells() const override {
    QList<QAccessibleInterface*> wynik;
    if (!Siatka()->selectionModel()) return wynik;
    for (const QModelIndex& i : Siatka()->selectionModel()->selectedIndexes())
      if (i.row() > 0 && i.column() > 0) wynik << Komorka(i.row(), i.column());
    return wynik;
  }
  int selectedCellCount() const override { return static_cast<int>(selectedCells().size()); }
  QList<int> selectedColumns() const override {
    QList<int> wynik;
    for (int c = 0; c < columnCount(); ++c)
      if (isColumnSelected(c)) wynik << c;
    return wynik;
  }
  QList<int> selectedRows() const override {
    QList<int> wynik;
    for (int r = 0; r < rowCount(); ++r)
      if (isRowSelected(r)) wynik << r;
    return wynik;
  }
  int selectedColumnCount() const override { return static_cast<int>(selectedColumns().size()); }
  int selectedRowCount() const override { return static_cast<int>(selectedRows().size()); }
  bool isColumnSelected(int column) const override { return Caly(-1, column); }
  bool isRowSelected(int row) const override { return Caly(row, -1); }
  bool selectRow(int row) override { return Zaznacz(row, -1, QItemSelectionModel::Select); }
  bool selectColumn(int column) override { return Zaznacz(-1, column, QItemSelectionModel::Select); }
  bool unselectRow(int row) override { return Zaznacz(row, -1, QItemSelectionModel::Deselect); }
  bool unselectColumn(int column) override { return Zaznacz(-1, column, QItemSelectionModel::Deselect); }
  // The grid keeps its shape; a change of shape drops the cells made so far.
  void modelChange(QAccessibleTableModelChangeEvent*) override { Zapomnij(); }

 private:
  QString Tekst(int wiersz, int kolumna) const {
    const QTableWidgetItem* item = Siatka()->item(wiersz, kolumna);
    return item ? item->text() : QString();
  }

  // Whether every byte of a row (kolumna -1) or of a column (wiersz -1) is selected.
  bool Caly(int wiersz, int kolumna) const {
    const int n = wiersz >= 0 ? columnCount() : rowCount();
    if (n == 0 || !Siatka()->selectionModel()) return false;
    for (int i = 0; i < n; ++i) {
      const int r = wiersz >= 0 ? wiersz + 1 : i + 1;
      const int c = wiersz >= 0 ? i + 1 : kolumna + 1;
      if (!Siatka()->selectionModel()->isSelected(Siatka()->model()->index(r, c))) return false;
    }
    return true;
  }

  bool Zaznacz(int wiersz, int kolumna, QItemSelectionModel::SelectionFlags jak) {
    QItemSelectionModel* model = Siatka()->selectionModel();
    const bool wiersza = wiersz >= 0;
    if (!model || (wiersza ? wiersz >= rowCount() : (kolumna < 0 || kolumna >= columnCount()))) return false;
    const QModelIndex od =
        wiersza ? Siatka()->model()->index(wiersz + 1, 1) : Siatka()->model()->index(1, kolumna + 1);
    const QModelIndex doK = wiersza ? Siatka()->model()->index(wiersz + 1, columnCount())
                                    : Siatka()->model()->index(rowCount(), kolumna + 1);
    model->select(QItemSelection(od, doK), jak);
    return true;
  }

  void Zapomnij() const {
    for (QAccessible::Id id : dzieci_)
      if (id) QAccessible::deleteAccessibleInterface(id);
    dzieci_.assign(static_cast<size_t>(Siatka()->rowCount() * Kolumny()), 0);
  }

  mutable std::vector<QAccessible::Id> dzieci_;
};

QList<QAccessibleInterface*> TKomorkaDostepna::columnHeaderCells() const {
  auto* t = dynamic_cast<TSiatkaDostepna*>(parent());
  if (!t || role() != QAccessible::Cell) return {};
  return {t->Komorka(0, kolumna_)};
}

QList<QAccessibleInterface*> TKomorkaDostepna::rowHeaderCells() const {
  auto* t = dynamic_cast<TSiatkaDostepna*>(parent());
  if (!t || role() != QAccessible::Cell) return {};
  return {t->Komorka(wiersz_, 0)};
}

QAccessibleInterface* FabrykaSiatki(const QString&, QObject* o) {
  auto* siatka = qobject_cast<QTableWidget*>(o);
  if (siatka && siatka->property(kNaglowkiWSiatce).toBool()) return new TSiatkaDostepna(siatka);
  return nullptr;
}

}  // namespace

void UdostepnijNaglowkiSiatki(QTableWidget* siatka) {
  if (!siatka) return;
  static const bool zainstalowana = [] {
    QAccessible::installFactory(FabrykaSiatki);
    return true;
  }();
  (void)zainstalowana;
  if (siatka->property(kNaglowkiWSiatce).toBool()) return;
  siatka->setProperty(kNaglowkiWSiatce, true);
  // An interface made for the grid before (only while assistive technology
  // is listening) would be the plain table's; drop it, so the next query
  // goes through the factory above.
  QAccessibleInterface* dotad = QAccessible::queryAccessibleInterface(siatka);
  if (dotad && !dynamic_cast<TSiatkaDostepna*>(dotad))
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(dotad));
}
