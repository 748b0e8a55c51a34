/*
 * Compares screens and grids for widget tests and turns a mismatch into a report that can be read
 * in plain text. The comparisons return assertion results, so a test can wrap them in EXPECT_TRUE
 * and still get the whole picture on failure. A patterned background gives those comparisons
 * something to catch when a widget does not put the screen back.
 */
#include "WidgetFixture.h"

#include <cstdio>

namespace bn::testing {
namespace {

// Line-drawing characters become ASCII look-alikes and other codes outside ASCII become '~'.
// Several codes share one result, so this is for reports only; comparisons use the cells
// themselves.
char LookAlike(std::uint8_t ch) {
  if (ch >= 32 && ch < 127) return static_cast<char>(ch);
  switch (ch) {
    case 196:
    case 205:
      return '-';
    case 179:
    case 186:
      return '|';
    case 218:
    case 191:
    case 192:
    case 217:
    case 201:
    case 187:
    case 200:
    case 188:
      return '+';
    case 0:
      return ' ';
    default:
      return '~';
  }
}

// Rows that differ from `other` in a character or an attribute start with an asterisk; with a null
// `other` no row is marked.
std::string DescribeGrid(const CellGrid& grid, const CellGrid* other) {
  std::string out;
  for (int y = 1; y <= grid.Height(); ++y) {
    bool differs = false;
    if (other != nullptr) {
      for (int x = 1; x <= grid.Width(); ++x) differs |= !(grid.At(x, y) == other->At(x, y));
    }
    out += differs ? "* " : "  ";
    out += DescribeRow(grid, y);
    out += '\n';
  }
  return out;
}

}  // namespace

// After the text come two hex digits per cell, so the attribute of column x starts 2 * (x - 1)
// characters into the second part.
std::string DescribeRow(const CellGrid& grid, int y) {
  char number[8];
  std::snprintf(number, sizeof number, "%2d ", y);
  std::string text = number, attrs;
  for (int x = 1; x <= grid.Width(); ++x) {
    const Cell c = grid.At(x, y);
    text += LookAlike(c.ch);
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", c.attr);
    attrs += hex;
  }
  return text + " | " + attrs;
}

::testing::AssertionResult SameCells(const CellGrid& expected, const CellGrid& actual) {
  if (expected.Width() == actual.Width() && expected.Height() == actual.Height() &&
      expected.Cells() == actual.Cells()) {
    return ::testing::AssertionSuccess();
  }
  auto failure = ::testing::AssertionFailure();
  for (int y = 1; y <= std::min(expected.Height(), actual.Height()); ++y) {
    for (int x = 1; x <= std::min(expected.Width(), actual.Width()); ++x) {
      const Cell e = expected.At(x, y), a = actual.At(x, y);
      if (!(e == a)) {
        failure << "first difference at column " << x << ", row " << y << ": expected " << int{e.ch}
                << "/" << int{e.attr} << ", actual " << int{a.ch} << "/" << int{a.attr} << "\n";
        // Ends the outer loop as well, so only the first difference is named; the full grids
        // follow anyway.
        y = expected.Height() + 1;
        break;
      }
    }
  }
  return failure << "expected:\n"
                 << DescribeGrid(expected, &actual) << "actual:\n"
                 << DescribeGrid(actual, &expected);
}

::testing::AssertionResult SameState(const Screen::State& expected, const Screen& actual) {
  const Screen::State now = actual.Save();
  // Cells come first and the first mismatch returns at once, so a cursor or colour report means
  // that the cells already agreed.
  auto cells = SameCells(expected.cells, now.cells);
  if (!cells) return cells;
  if (!(expected.cursor == now.cursor)) {
    return ::testing::AssertionFailure()
           << "cursor expected at " << expected.cursor.x << "," << expected.cursor.y
           << (expected.cursor.visible ? " visible" : " hidden") << " shape "
           << static_cast<int>(expected.cursor.shape) << ", actual " << now.cursor.x << ","
           << now.cursor.y << (now.cursor.visible ? " visible" : " hidden") << " shape "
           << static_cast<int>(now.cursor.shape);
  }
  if (expected.textAttr != now.textAttr) {
    return ::testing::AssertionFailure()
           << "text colour expected " << int{expected.textAttr} << ", actual " << int{now.textAttr};
  }
  if (!(expected.textArea == now.textArea)) {
    const Rect& e = expected.textArea;
    const Rect& a = now.textArea;
    return ::testing::AssertionFailure()
           << "text area expected " << e.x1 << "," << e.y1 << "-" << e.x2 << "," << e.y2
           << ", actual " << a.x1 << "," << a.y1 << "-" << a.x2 << "," << a.y2;
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult RowsAre(const CellGrid& grid, int x, int y,
                                   const std::vector<std::string>& rows) {
  // All rows are compared before returning, so that the report shows each of them. The length of
  // each expected string sets how many cells are read, and attributes are not compared.
  bool same = true;
  std::string report;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int row = y + static_cast<int>(i);
    const std::string actual = grid.Text(x, row, static_cast<int>(rows[i].size()));
    const bool ok = actual == rows[i];
    same &= ok;
    report += (ok ? "  " : "* ") + std::string("expected |") + rows[i] + "|\n" + "  actual   |" +
              actual + "|\n";
  }
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "rows from column " << x << ", row " << y << ":\n"
                                       << report << "whole grid:\n"
                                       << DescribeGrid(grid, nullptr);
}

void WidgetTest::PaintBackground() {
  Screen& s = GetScreen();
  for (int y = 1; y <= Screen::kHeight; ++y) {
    for (int x = 1; x <= Screen::kWidth; ++x) {
      // Neighbouring cells differ in both letter and attribute, so content put back one cell off
      // is noticed. Attributes run from 1 to 127; cell 1, 1 gets 'c' and 11.
      s.PutChar(x, y, static_cast<std::uint8_t>('a' + (x + y) % 26),
                static_cast<TextAttribute>(1 + (x * 7 + y * 3) % 127));
    }
  }
  s.SetTextArea({3, 4, 70, 22});
  s.GotoXY(5, 6);
  s.SetTextAttr(0x4E);
  s.SetCursorShape(CursorShape::kBlock);
}

}  // namespace bn::testing
