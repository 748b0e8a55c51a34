/*
 * Edits a date as eight digit places, with the separators added only when text is built for
 * display or reading. CellOf and PlaceOf convert between places and screen cells, so typing and
 * cursor moves never deal with separators. Keys may leave the date partly typed or impossible;
 * Problem is what judges it, returning message lines, or none when the date is acceptable.
 */
#include "platform/ui/form/DateFieldItem.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace bn {
namespace {

constexpr int kCells = 10;  // MM/DD/YYYY
constexpr char kSeparator = '/';
// What Value converts when nothing is typed; Text stays empty in that case.
constexpr const char* kEmptyReadsAs = "01/01/1980";

constexpr const char* kInvalid = " The date you entered is invalid. ";
constexpr const char* kFormatIntro = " Enter a date in the format:";
constexpr const char* kTooEarly = " The date you entered is too early. ";
constexpr const char* kEarliestIntro = " The earliest acceptable date is: ";
constexpr const char* kTooLate = " The date you entered is too late. ";
constexpr const char* kLatestIntro = " The latest acceptable date is: ";

// Cell offset of a digit place: the separators follow the 2nd and 4th digit.
int CellOf(std::size_t place) {
  const int p = static_cast<int>(place);
  return p + (p >= 2 ? 1 : 0) + (p >= 4 ? 1 : 0);
}

// Digit place of a cell offset; a separator belongs to the place after it.
std::size_t PlaceOf(int cell) {
  // Cell 3 gives place 2 and cell 9 gives place 7. The clamp keeps offsets outside the field
  // within the eight places.
  const int place = cell - (cell > 2 ? 1 : 0) - (cell > 5 ? 1 : 0);
  return static_cast<std::size_t>(std::clamp(place, 0, 7));
}

bool IsSeparatorCell(int cell) {
  return cell == 2 || cell == 5;
}

}  // namespace

DateFieldItem::DateFieldItem(FieldPlace place)
    : place_(std::move(place)),
      earliest_(std::numeric_limits<JulianDay>::min()),
      latest_(std::numeric_limits<JulianDay>::max()) {
  digits_.fill(' ');
}

bool DateFieldItem::IsEmpty() const {
  return std::all_of(digits_.begin(), digits_.end(), [](char c) { return c == ' '; });
}

// Blanks stay in place when the date is partly typed: 12 in the month and a lone 3 in the second
// day place give "12/ 3/    ".
std::string DateFieldItem::Text() const {
  if (IsEmpty()) return {};
  std::string text(kCells, kSeparator);
  for (std::size_t i = 0; i < kDigits; ++i) text[static_cast<std::size_t>(CellOf(i))] = digits_[i];
  return text;
}

// Digits fill the places in order and other characters are skipped, so month and day need two
// digits each: "03/05/2001" fills 03052001. Digits after the eighth are dropped.
void DateFieldItem::SetText(std::string_view text) {
  Clear();
  std::size_t place = 0;
  for (const char c : text) {
    if (place == kDigits) break;
    if (std::isdigit(static_cast<unsigned char>(c))) digits_[place++] = c;
  }
}

// Does not check the date; a caller that needs a valid one asks Problem first.
JulianDay DateFieldItem::Value() const {
  return DateTextToJulian(IsEmpty() ? std::string(kEmptyReadsAs) : Text());
}

void DateFieldItem::SetRange(JulianDay earliest, JulianDay latest) {
  earliest_ = earliest;
  latest_ = latest;
}

void DateFieldItem::Draw(Screen& screen, const Theme& theme, bool active) const {
  if (!place_.label.empty()) {
    // Leaves one free column between label and field: a 5-letter label for a field at column 20
    // starts at 14 and ends at 18.
    const int labelX = place_.x - static_cast<int>(place_.label.size()) - 1;
    screen.WriteAt(labelX, place_.y, theme.labelText, place_.label);
  }
  // Built here and not taken from Text, which is empty for an untouched field and would leave its
  // separators off the screen.
  std::string shown(kCells, kSeparator);
  for (std::size_t i = 0; i < kDigits; ++i) shown[static_cast<std::size_t>(CellOf(i))] = digits_[i];
  screen.WriteAt(place_.x, place_.y, active ? theme.fieldActive : theme.fieldNormal, shown);
}

std::optional<std::pair<int, int>> DateFieldItem::CursorCell() const {
  // After the last digit the cursor rests on the last cell.
  return std::pair{place_.x + CellOf(std::min(cursor_, kDigits - 1)), place_.y};
}

ItemResult DateFieldItem::HandleKey(KeyCode code) {
  if (key::IsCharacter(code) && code >= key::kSpace) {
    // Only digits are typed; the separators are already there.
    if (std::isdigit(code) && cursor_ < kDigits) digits_[cursor_++] = static_cast<char>(code);
  } else if (code == key::kBackspace) {
    // Neither Backspace nor Del shifts later digits, because each place has a fixed meaning in the
    // date.
    if (cursor_ > 0) digits_[--cursor_] = ' ';
  } else if (code == key::kDel) {
    if (cursor_ < kDigits) digits_[cursor_] = ' ';
  } else if (code == key::kLeft) {
    if (cursor_ > 0) cursor_ = std::min(cursor_, kDigits) - 1;
  } else if (code == key::kRight) {
    // Right stops on the last place, 7; typing the eighth digit or pressing End can take the
    // cursor to 8.
    if (cursor_ < kDigits - 1) ++cursor_;
  } else if (code == key::kHome) {
    cursor_ = 0;
  } else if (code == key::kEnd) {
    // After the last typed digit.
    cursor_ = 0;
    // Looks for the last filled place and ignores gaps: with only places 0 and 2 filled, the
    // cursor goes to 3.
    for (std::size_t i = 0; i < kDigits; ++i) {
      if (digits_[i] != ' ') cursor_ = i + 1;
    }
  } else {
    return ItemResult::kIgnored;
  }
  return ItemResult::kHandled;
}

ItemResult DateFieldItem::HandleClick(int x, int /*y*/) {
  const int cell = x - place_.x;
  cursor_ = PlaceOf(IsSeparatorCell(cell) ? cell + 1 : cell);
  return ItemResult::kHandled;
}

bool DateFieldItem::Contains(int x, int y) const {
  return y == place_.y && x >= place_.x && x < place_.x + kCells;
}

std::vector<std::string> DateFieldItem::Problem() const {
  if (IsEmpty()) return {};
  const std::string text = Text();
  // A date with gaps is refused before its text is converted or compared with the range.
  const bool complete = std::find(digits_.begin(), digits_.end(), ' ') == digits_.end();
  if (!complete || !IsValidDateText(text)) {
    return {kInvalid, kFormatIntro, " " + DateTemplate()};
  }
  const JulianDay value = DateTextToJulian(text);
  // Both limits are inclusive: a date equal to earliest_ or latest_ passes.
  if (value < earliest_) return {kTooEarly, kEarliestIntro, " " + JulianToDateText(earliest_)};
  if (value > latest_) return {kTooLate, kLatestIntro, " " + JulianToDateText(latest_)};
  return {};
}

void DateFieldItem::Clear() {
  digits_.fill(' ');
  cursor_ = 0;
}

}  // namespace bn
