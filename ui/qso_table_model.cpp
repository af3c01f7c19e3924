/*
 * Presents a list of log records as a table whose cells are read from the records when asked for.
 * m_order links the two: place i in the view shows list row m_order[i], and sorting permutes
 * m_order while m_list stays as it came. cellText() makes the text of a cell for display, sorting
 * and export, with help from fieldsOf(), which keeps the last record parsed. Both go by list row,
 * as do the sort keys, so view rows are translated first.
 */
#include "ui/qso_table_model.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "base/ascii.h"
#include "store/log_store.h"

namespace tallyrig {

namespace {

/// Text of the log for the list: bytes that are not UTF-8 show as replacement characters.
QString listText(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool allDigits(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return ascii::isDigit(c); });
}

/// 20240102 as 2024-01-02, 1234 as 12:34, 123456 as 12:34:56; anything else as it is.
std::string dateText(std::string_view d) {
    if (d.size() != 8 || !allDigits(d)) return std::string(d);
    return std::string(d.substr(0, 4)) + "-" + std::string(d.substr(4, 2)) + "-" +
           std::string(d.substr(6, 2));
}

std::string timeText(std::string_view t) {
    if ((t.size() != 4 && t.size() != 6) || !allDigits(t)) return std::string(t);
    std::string out = std::string(t.substr(0, 2)) + ":" + std::string(t.substr(2, 2));
    if (t.size() == 6) out += ":" + std::string(t.substr(4, 2));
    return out;
}

/// The number a text starts with, for the columns that sort as numbers; -1 for none.
std::int64_t leadingNumber(std::string_view s) {
    // Starting at -1 tells a text without digits from a zero and sorts it below the numbers.
    // Stopping after 18 digits keeps n within 64 bits. "14 A" gives 14.
    std::int64_t n = -1;
    for (std::size_t i = 0; i < s.size() && i < 18 && ascii::isDigit(s[i]); ++i)
        n = (n < 0 ? 0 : n * 10) + (s[i] - '0');
    return n;
}

}  // namespace

QsoTableModel::QsoTableModel(const LogStore& store, QsoList list, const CountryFile* countryFile,
                             QObject* parent)
    : QAbstractTableModel(parent),
      m_store(store),
      m_list(std::move(list)),
      m_countryFile(countryFile) {
    if (m_list.kind == QsoListKind::Distinct) m_columns.push_back({"Value", Shown::Value, {}});
    m_columns.insert(m_columns.end(), {
                                          {"Call", Shown::Field, QsoColumn::Call},
                                          {"Date", Shown::Field, QsoColumn::Date},
                                          {"Time", Shown::Field, QsoColumn::Time},
                                          {"Band", Shown::Field, QsoColumn::Band},
                                          {"Mode", Shown::Field, QsoColumn::Mode},
                                          {"DXCC", Shown::Dxcc, QsoColumn::Dxcc},
                                          {"Continent", Shown::Field, QsoColumn::Cont},
                                          {"CQ zone", Shown::Field, QsoColumn::Cqz},
                                          {"QSL sent", Shown::Field, QsoColumn::QslSent},
                                          {"QSL rcvd", Shown::Field, QsoColumn::QslRcvd},
                                          {"LoTW sent", Shown::Field, QsoColumn::LotwSent},
                                          {"LoTW rcvd", Shown::Field, QsoColumn::LotwRcvd},
                                          {"eQSL sent", Shown::Field, QsoColumn::EqslSent},
                                          {"eQSL rcvd", Shown::Field, QsoColumn::EqslRcvd},
                                          {"Operator", Shown::Field, QsoColumn::Operator},
                                          {"Line", Shown::Line, {}},
                                      });
    m_order.resize(m_list.rows());
    std::iota(m_order.begin(), m_order.end(), std::uint32_t{0});
    sortByDateAndTime();
}

int QsoTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_order.size());
}

int QsoTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

const QsoFields& QsoTableModel::fieldsOf(std::uint32_t listRow) const {
    // A view asks for many cells of the same row, so keeping one parsed record spares parsing it
    // again for each column. The reference returned is to the cache: once another row is asked
    // for, it holds that row's fields.
    if (listRow != m_cachedRow) {
        m_cachedFields = readQsoFields(m_store.allQso[m_list.records[listRow]].text());
        m_cachedRow = listRow;
    }
    return m_cachedFields;
}

// Takes a list row, not a view row; callers that hold a view row go through listRow().
std::string QsoTableModel::cellText(std::uint32_t listRow, std::size_t column) const {
    const Column& c = m_columns[column];
    switch (c.shown) {
        case Shown::Value:
            return std::string(m_list.value(listRow));
        case Shown::Line: {
            const std::uint32_t record = m_list.records[listRow];
            return record < m_store.allQsoLine.size() ? std::to_string(m_store.allQsoLine[record])
                                                      : std::string();
        }
        case Shown::Dxcc: {
            const auto& code = fieldsOf(listRow)[QsoColumn::Dxcc];
            if (!code) return {};
            const std::string_view name = entityName(*code, m_countryFile);
            // The code comes first, which is what lets sort() order this column by number; with no
            // name found the code stands alone.
            return name.empty() ? std::string(*code) : std::string(*code) + " " + std::string(name);
        }
        case Shown::Field:
            break;
    }
    const QsoFields& fields = fieldsOf(listRow);
    if (c.field == QsoColumn::Mode) return modeText(fields);
    const std::string_view text = fields[c.field].value_or(std::string_view());
    if (c.field == QsoColumn::Date) return dateText(text);
    if (c.field == QsoColumn::Time) return timeText(text);
    return std::string(text);
}

QVariant QsoTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const auto column = static_cast<std::size_t>(index.column());
    if (role == Qt::TextAlignmentRole) {
        const Shown shown = m_columns[column].shown;
        const bool number = shown == Shown::Line || m_columns[column].field == QsoColumn::Cqz;
        return QVariant::fromValue(Qt::Alignment(number ? Qt::AlignRight | Qt::AlignVCenter
                                                        : Qt::AlignLeft | Qt::AlignVCenter));
    }
    if (role != Qt::DisplayRole) return {};
    return listText(cellText(listRow(index.row()), column));
}

QVariant QsoTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= columnCount())
        return {};
    return QString::fromLatin1(m_columns[static_cast<std::size_t>(section)].head);
}

// Expects m_order in list order on entry, since records with equal keys keep the order they come
// in.
void QsoTableModel::sortByDateAndTime() {
    std::vector<std::string> keys(m_list.rows());
    for (std::uint32_t i = 0; i < keys.size(); ++i) {
        const QsoFields f = readQsoFields(m_store.allQso[m_list.records[i]].text(),
                                          {QsoColumn::Date, QsoColumn::Time});
        std::string time(f[QsoColumn::Time].value_or(std::string_view()));
        // Four-digit times are filled to six so that the texts compare as times: 1234 becomes
        // 123400 and sorts before 123401. A missing time becomes 000000; a longer one is not cut.
        time.resize(std::max<std::size_t>(time.size(), 6), '0');
        // A missing date leaves the space in front, which sorts before digits, so undated records
        // come first.
        keys[i] = std::string(f[QsoColumn::Date].value_or(std::string_view())) + " " + time;
    }
    auto earlier = [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; };
    // Most logs are written in date order already.
    if (!std::is_sorted(m_order.begin(), m_order.end(), earlier))
        std::stable_sort(m_order.begin(), m_order.end(), earlier);
}

void QsoTableModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= columnCount()) return;
    // Sent before persistentIndexList() is read, because selection models and views store their
    // state as persistent indexes on this signal.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<std::uint32_t> oldOrder = m_order;
    // Back to list order and then by date, so that rows equal in the chosen column come in date
    // order whatever sort went before.
    std::sort(m_order.begin(), m_order.end());
    sortByDateAndTime();
    const auto c = static_cast<std::size_t>(column);
    const Column& head = m_columns[c];
    // As text, 10 would come before 9; by leading number 9 comes first.
    const bool numeric =
        head.shown == Shown::Line || head.field == QsoColumn::Cqz || head.shown == Shown::Dxcc;
    // One key per row, taken once: a sort of many rows must not read each line many times.
    std::vector<std::pair<std::int64_t, std::string>> keys(m_list.rows());
    // Keys are indexed by list row, as the entries of m_order are. Pairs compare the number first
    // and then the text; in a text column the number is 0 throughout, so the text decides.
    for (std::uint32_t i = 0; i < keys.size(); ++i) {
        std::string text = cellText(i, c);
        keys[i] = {numeric ? leadingNumber(text) : 0, std::move(text)};
    }
    if (order == Qt::AscendingOrder) {
        std::stable_sort(m_order.begin(), m_order.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
    } else {
        // Swapping the operands, rather than reversing the ascending result, keeps equal rows in
        // ascending date order here too.
        std::stable_sort(m_order.begin(), m_order.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return keys[b] < keys[a]; });
    }
    // Selections and the current row follow their records.
    std::vector<int> placeOf(m_order.size());
    // The inverse of m_order: with m_order 2, 0, 1, list row 2 is at place 0, and placeOf is 1, 2,
    // 0.
    for (std::size_t i = 0; i < m_order.size(); ++i) placeOf[m_order[i]] = static_cast<int>(i);
    QModelIndexList after;
    for (const QModelIndex& i : before) {
        // Goes from old view row to list row to new view row: in that example, with an old order
        // of 0, 1, 2, an index on row 0 moves to row 1.
        after << index(placeOf[oldOrder[static_cast<std::size_t>(i.row())]], i.column());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// rows holds view rows, below rowCount(), and their lines follow the heads in the order given. The
// text stays as bytes, without the replacement characters that listText() brings in for display.
GridText QsoTableModel::shownText(const std::vector<int>& rows) const {
    GridText grid;
    std::vector<std::string> head;
    for (const Column& c : m_columns) head.emplace_back(c.head);
    grid.push_back(std::move(head));
    auto add = [&](int row) {
        std::vector<std::string> line;
        for (std::size_t c = 0; c < m_columns.size(); ++c)
            line.push_back(cellText(listRow(row), c));
        grid.push_back(std::move(line));
    };
    // Empty means the whole table, so a caller cannot ask for the heads alone unless the table has
    // no rows.
    if (rows.empty()) {
        for (int r = 0; r < rowCount(); ++r) add(r);
    } else {
        for (int r : rows) add(r);
    }
    return grid;
}

}  // namespace tallyrig
