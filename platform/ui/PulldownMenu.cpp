/*
 * Turns a flat table of entry texts into a bar of titles with drop-down panels, and runs it until
 * a command id results. Build parses the entries, hangs each item under the title before it and
 * gathers the hot keys. Run then feeds events to Handle, which goes to HandleOpen or HandleBar
 * depending on whether a panel is open. In the handlers an empty result means carry on, and id 0
 * means the menu was left without a command. The highlighted title and each title's highlighted
 * item are kept from one run to the next.
 */
#include "platform/ui/PulldownMenu.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "platform/screen/Screen.h"
#include "platform/ui/Console.h"
#include "platform/ui/Theme.h"

namespace bn {

namespace {

constexpr int kBarRow = 1;
constexpr int kBarFirstColumn = 2;
constexpr int kStatusRow = 25;
constexpr int kTitleStatusColumn = 11;
constexpr int kPanelTop = 2;
constexpr int kPanelRightLimit = 79;
constexpr int kPanelExtraWidth = 7;   // around the longest item text
constexpr int kPanelExtraHeight = 4;  // top line, "Menu", underscores, empty row
constexpr int kItemTextOffset = 3;    // item text in the panel's 4th column
constexpr int kCloseMarkOffset = 3;   // close mark in the 4th column of the top row
constexpr std::uint8_t kTopLineChar = 223;
constexpr std::uint8_t kUnderLineChar = '_';
constexpr std::uint8_t kCloseMarkChar = 254;
constexpr std::uint8_t kMarkBefore = 16;
constexpr std::uint8_t kMarkAfter = 17;
constexpr std::string_view kPanelTitle = "Menu";
constexpr int kHelpBeepHz = 2000;
constexpr int kHelpBeepMs = 100;

// Reads a decimal field; `fallback` when it holds no number at all.
int ParseNumber(std::string_view field, int fallback) {
  while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
  // Parsed as unsigned, so a minus sign counts as no number and gives the fallback, as does a
  // value too large for the type. Characters after the digits are ignored.
  unsigned value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (error != std::errc() || end == field.data()) return fallback;
  return static_cast<int>(value);
}

// Case-insensitive only for the ASCII letters; other bytes compare exactly.
bool SameLetter(KeyCode code, char letter) {
  // A letter of 0 means the entry has no hot letter. Codes that are not characters are refused
  // before the cast below cuts them down to one byte, which could look like a letter.
  if (!key::IsCharacter(code) || letter == 0) return false;
  auto fold = [](unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
  };
  return fold(static_cast<unsigned char>(code)) == fold(static_cast<unsigned char>(letter));
}

int TextLength(const MenuEntryParts& entry) {
  return static_cast<int>(entry.shownText.size());
}

}  // namespace

// Splits one entry into display text, status text, id and hot key; fields left off at the end keep
// their defaults. For example, `~O~pen"Open a file"12` gives the shown text "Open" with hot letter
// 'O' at index 0, that status text, id 12 and no hot key. A leading backslash makes the entry a
// title on the bar, and an underscore after it, or in first place, makes it one that cannot be
// chosen.
MenuEntryParts ParseMenuEntry(std::string_view text, int position) {
  MenuEntryParts entry;
  if (!text.empty() && text.front() == '\\') {
    entry.barTitle = true;
    text.remove_prefix(1);
  }
  // Up to four fields separated by double quotes; a quote inside the display
  // or status text cannot be written, as in the table's own notation.
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t quote = text.find('"');
    // The fourth field takes all the remaining text, further quotes included; the number is then
    // read from its start.
    if (quote == std::string_view::npos || fields.size() == 3) {
      fields.push_back(text);
      break;
    }
    fields.push_back(text.substr(0, quote));
    text.remove_prefix(quote + 1);
  }
  std::string_view display = fields[0];
  if (!display.empty() && display.front() == '_') {
    entry.selectable = false;
    display.remove_prefix(1);
  }
  entry.displayText = std::string(display);
  for (std::size_t i = 0; i < display.size(); ++i) {
    if (display[i] != '~') {
      entry.shownText.push_back(display[i]);
      continue;
    }
    // The first tilde opens the hot letter; the next character is it.
    if (entry.hotLetterIndex < 0 && i + 1 < display.size() && display[i + 1] != '~') {
      // Tildes are not copied to the shown text, so its length so far is the index the hot letter
      // will get: "Sa~v~e" shows "Save" with index 2. The closing tilde finds the index already
      // set and is just dropped.
      entry.hotLetterIndex = static_cast<int>(entry.shownText.size());
      entry.hotLetter = display[i + 1];
    }
  }
  // Only items become separator lines; a title whose text is "-" stays a title. The hot letter is
  // cleared as well, since "~-~" would have set one.
  if (!entry.barTitle && (entry.shownText == "-" || entry.shownText == "=")) {
    entry.separator = true;
    entry.separatorStyle = entry.shownText == "-" ? 1 : 2;
    entry.selectable = false;
    entry.hotLetter = 0;
    entry.hotLetterIndex = -1;
  }
  if (fields.size() > 1) entry.statusText = std::string(fields[1]);
  // Positions count from 1, so an id taken from the position never equals the 0 that stands for
  // leaving the menu.
  const int id = fields.size() > 2 ? ParseNumber(fields[2], position) : position;
  entry.id = static_cast<MenuCommandId>(id);
  if (fields.size() > 3) entry.hotKey = static_cast<KeyCode>(ParseNumber(fields[3], 0));
  return entry;
}

struct PulldownMenu::Impl {
  struct Title {
    MenuEntryParts entry;
    int x = 0;  // first column on the bar
    std::vector<MenuEntryParts> items;
    // Kept while the panel is closed, so a drop-down opens again on the item last highlighted.
    int current = -1;  // highlighted item, -1 when none can be chosen
  };

  // What the drop-down covers, so closing it puts the screen back.
  struct OpenPanel {
    Rect area;
    CellGrid under{1, 1};
  };

  explicit Impl(Console& c) : console(c), theme(ThemeFor(c.IsColourDisplay())) {}

  Console& console;
  const Theme& theme;
  std::vector<Title> titles;
  std::vector<std::pair<KeyCode, MenuCommandId>> hotKeys;

  int current = -1;  // highlighted title
  // Has a value exactly while a drop-down is on the screen; Open() and the choice of key handler
  // rest on it.
  std::optional<OpenPanel> panel;
  // Place and length of the status text last written, which ShowStatus needs to blank it before
  // writing the next one.
  int statusX = 0;
  int statusLength = 0;

  Screen& Scr() { return console.GetScreen(); }
  bool Open() const { return panel.has_value(); }

  // ---- Drawing ----

  void DrawEntryText(int x, int y, const MenuEntryParts& entry, bool highlighted) {
    if (!entry.selectable) {
      Scr().WriteAt(x, y, theme.menuDisabled, entry.shownText);
      return;
    }
    Scr().WriteAt(x, y, highlighted ? theme.menuHighlight : theme.menuText, entry.shownText);
    if (entry.hotLetterIndex >= 0) {
      // Written over the text just drawn, so only this one cell changes colour.
      Scr().PutChar(x + entry.hotLetterIndex, y,
                    static_cast<std::uint8_t>(entry.shownText[entry.hotLetterIndex]),
                    highlighted ? theme.menuHighlightHot : theme.menuHotLetter);
    }
  }

  // Monochrome: triangles either side of the highlighted entry. The others
  // keep the spaces their texts and the bar or panel give them.
  void DrawMarkers(int x, int y, const MenuEntryParts& entry) {
    if (!theme.menuMarkers) return;
    Scr().PutChar(x - 1, y, kMarkBefore, theme.menuText);
    Scr().PutChar(x + TextLength(entry), y, kMarkAfter, theme.menuText);
  }

  void DrawBar() {
    Scr().FillArea(1, kBarRow, Screen::kWidth, kBarRow, theme.menuText, ' ');
    for (std::size_t i = 0; i < titles.size(); ++i) {
      DrawEntryText(titles[i].x, kBarRow, titles[i].entry, static_cast<int>(i) == current);
    }
    // Drawn after all the titles: they adjoin on the bar, so the right marker falls on the first
    // column of the next title, which would otherwise overwrite it.
    if (current >= 0) DrawMarkers(titles[current].x, kBarRow, titles[current].entry);
  }

  void ShowStatus(const std::string& text, bool centred) {
    if (statusLength > 0) Scr().WriteAt(statusX, kStatusRow, 0, std::string(statusLength, ' '));
    const int length = static_cast<int>(text.size());
    // A centred text of 20 characters on 80 columns starts in column 30. The lower bound keeps a
    // text wider than the screen from starting left of column 1.
    statusX = centred ? std::max(1, (Screen::kWidth - length) / 2) : kTitleStatusColumn;
    statusLength = length;
    Scr().WriteAt(statusX, kStatusRow, 0, text);
  }

  // Starts one column left of the title and moves left when the panel would pass the right limit.
  // With a longest item of 10 characters and 4 items, the panel is 17 wide and 8 high; under a
  // title at column 70 it would span 69 to 85, so it is moved to 63 to 79, on rows 2 to 9.
  static Rect PanelArea(const Title& title) {
    int longest = 0;
    for (const MenuEntryParts& item : title.items) longest = std::max(longest, TextLength(item));
    const int width = longest + kPanelExtraWidth;
    const int height = static_cast<int>(title.items.size()) + kPanelExtraHeight;
    int left = title.x - 1;
    if (left + width - 1 > kPanelRightLimit) left = kPanelRightLimit - width + 1;
    left = std::max(1, left);
    return Rect{left, kPanelTop, left + width - 1, kPanelTop + height - 1};
  }

  // The first three rows hold the top line, the panel title and the underscores. Drawing and the
  // click test share this, so a click meets the item seen there.
  static int ItemRow(const Rect& area, int index) { return area.y1 + 3 + index; }

  // Draws every row again, not just the two that changed: refilling a row is what removes the old
  // highlight and its markers. Needs an open panel and a current title.
  void DrawItems() {
    const Title& title = titles[current];
    const Rect& area = panel->area;
    for (std::size_t i = 0; i < title.items.size(); ++i) {
      const MenuEntryParts& item = title.items[i];
      const int y = ItemRow(area, static_cast<int>(i));
      if (item.separator) {
        Scr().HorizLine(area.x1, area.x2, y, theme.menuDisabled,
                        item.separatorStyle == 2 ? LineStyle::kDouble : LineStyle::kSingle);
        continue;
      }
      Scr().FillArea(area.x1, y, area.x2, y, theme.menuText, ' ');
      const int x = area.x1 + kItemTextOffset;
      const bool highlighted = static_cast<int>(i) == title.current;
      DrawEntryText(x, y, item, highlighted);
      if (highlighted) DrawMarkers(x, y, item);
    }
    if (title.current >= 0) ShowStatus(title.items[title.current].statusText, true);
  }

  void OpenDropDown() {
    const Rect area = PanelArea(titles[current]);
    OpenPanel opened{area, CellGrid(area.Width(), area.Height())};
    // The covered cells have to be copied before anything of the panel is drawn, or closing it
    // would put back parts of the panel itself.
    opened.under.Blit(Scr(), area.x1, area.y1, area.Width(), area.Height(), 1, 1);
    panel = std::move(opened);

    Scr().FillArea(area.x1, area.y1, area.x2, area.y2, theme.menuText, ' ');
    Scr().FillArea(area.x1, area.y1, area.x2, area.y1, theme.menuDisabled, kTopLineChar);
    Scr().PutChar(area.x1 + kCloseMarkOffset, area.y1, kCloseMarkChar, theme.menuCloseMark);
    const int titleX = area.x1 + (area.Width() - static_cast<int>(kPanelTitle.size())) / 2;
    Scr().WriteAt(titleX, area.y1 + 1, theme.menuTitle, kPanelTitle);
    Scr().FillArea(area.x1, area.y1 + 2, area.x2, area.y1 + 2, theme.menuDisabled, kUnderLineChar);
    DrawItems();
  }

  void CloseDropDown() {
    if (!panel) return;
    // `area` refers into `panel`, so the reset has to come after its last use.
    const Rect& area = panel->area;
    Scr().Blit(panel->under, 1, 1, area.Width(), area.Height(), area.x1, area.y1);
    panel.reset();
  }

  // Highlights title `index`; opens its drop-down when asked and it has one.
  // Returns the title's id when it has no drop-down and `choose` is set.
  std::optional<MenuCommandId> SelectTitle(int index, bool openIt, bool choose) {
    // An open panel survives only when its own title is selected again with `openIt` set; it is
    // then left as it stands and not drawn anew.
    if (index != current || !openIt) CloseDropDown();
    current = index;
    DrawBar();
    const Title& title = titles[current];
    if (title.items.empty()) {
      ShowStatus(title.entry.statusText, false);
      // Enter, a click or a hot letter choose such a title at once. Left and Right pass `choose`
      // as false, so moving over it only highlights it, and the keys that follow go to HandleBar
      // because no panel is open.
      if (choose) return title.entry.id;
      return std::nullopt;
    }
    if (openIt) {
      if (!Open()) OpenDropDown();
    } else {
      ShowStatus(title.entry.statusText, false);
    }
    return std::nullopt;
  }

  // ---- Moving ----

  // The next entry that can be chosen, `step` (+1 or -1) at a time, wrapping.
  template <typename Entries, typename Get>
  static int Step(const Entries& entries, int from, int step, Get get) {
    const int n = static_cast<int>(entries.size());
    for (int k = 1; k <= n; ++k) {
      // Adding n before the second remainder is needed because % keeps a negative sign: from 0
      // with step -1 and 5 entries, -1 becomes 4. The last round, k equal to n, comes back to
      // `from`, which is also the answer when nothing else can be chosen.
      const int i = ((from + step * k) % n + n) % n;
      if (get(entries[i]).selectable) return i;
    }
    return from;
  }
  // The sign of `step` picks the end to search from: +1 gives the first entry that can be chosen,
  // -1 the last. The result is -1 when there is none, also for an empty list.
  template <typename Entries, typename Get>
  static int First(const Entries& entries, int step, Get get) {
    const int n = static_cast<int>(entries.size());
    for (int k = 0; k < n; ++k) {
      const int i = step > 0 ? k : n - 1 - k;
      if (get(entries[i]).selectable) return i;
    }
    return -1;
  }
  static const MenuEntryParts& OfTitle(const Title& t) { return t.entry; }
  static const MenuEntryParts& OfItem(const MenuEntryParts& e) { return e; }

  void MoveItem(int index) {
    // Callers pass -1 when the panel has no item that can be chosen; the highlight then stays as
    // it is.
    if (index < 0) return;
    titles[current].current = index;
    DrawItems();
  }

  int TitleWithHotLetter(char letter) const {
    for (std::size_t i = 0; i < titles.size(); ++i) {
      if (titles[i].entry.selectable && SameLetter(letter, titles[i].entry.hotLetter)) {
        return static_cast<int>(i);
      }
    }
    return -1;
  }

  int TitleAt(int x, int y) const {
    if (y != kBarRow) return -1;
    for (std::size_t i = 0; i < titles.size(); ++i) {
      const Title& t = titles[i];
      // The end column is excluded, as it is already the first column of the next title.
      if (t.entry.selectable && x >= t.x && x < t.x + TextLength(t.entry)) {
        return static_cast<int>(i);
      }
    }
    return -1;
  }

  // ---- Keys, in the order they are examined ----

  std::optional<MenuCommandId> HandleOpen(const InputEvent& event) {
    // Called only with a panel open, so `current` is a valid title and `panel` has a value.
    Title& title = titles[current];
    const auto& items = title.items;
    switch (event.code) {
      case key::kUp:
        MoveItem(title.current < 0 ? -1 : Step(items, title.current, -1, OfItem));
        return std::nullopt;
      case key::kDown:
        MoveItem(title.current < 0 ? -1 : Step(items, title.current, +1, OfItem));
        return std::nullopt;
      case key::kHome:
        MoveItem(First(items, +1, OfItem));
        return std::nullopt;
      case key::kEnd:
        MoveItem(First(items, -1, OfItem));
        return std::nullopt;
      case key::kLeft:
      case key::kRight: {
        // Found before the panel is closed and then opened at once, so the drop-downs follow each
        // other along the bar. A title without items leaves the bar alone showing.
        const int next = Step(titles, current, event.code == key::kLeft ? -1 : +1, OfTitle);
        CloseDropDown();
        SelectTitle(next, true, false);
        return std::nullopt;
      }
      case key::kEnter:
        if (title.current >= 0) return items[title.current].id;
        return std::nullopt;
      case key::kEsc:
      case key::kWindowClosed:
        return MenuCommandId{0};
      case key::kMouseClick:
        return HandleClickOpen(event);
      default:
        break;
    }
    // Letters here go to the items alone; the first match wins when two items share a letter.
    for (const MenuEntryParts& item : items) {
      if (item.selectable && SameLetter(event.code, item.hotLetter)) return item.id;
    }
    return std::nullopt;
  }

  std::optional<MenuCommandId> HandleClickOpen(const InputEvent& event) {
    const Rect& area = panel->area;
    if (event.x == area.x1 + kCloseMarkOffset && event.y == area.y1) return MenuCommandId{0};
    const auto& items = titles[current].items;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (event.y == ItemRow(area, static_cast<int>(i)) && event.x >= area.x1 &&
          event.x <= area.x2) {
        // A click on a separator or disabled row is swallowed and the menu stays open.
        if (!items[i].selectable) return std::nullopt;
        return items[i].id;
      }
    }
    // A title on the bar switches to it, as Left and Right do.
    const int title = TitleAt(event.x, event.y);
    if (title >= 0) return SelectTitle(title, true, true);
    return std::nullopt;
  }

  std::optional<MenuCommandId> HandleBar(const InputEvent& event) {
    switch (event.code) {
      case key::kLeft:
        SelectTitle(Step(titles, current, -1, OfTitle), false, false);
        return std::nullopt;
      case key::kRight:
        SelectTitle(Step(titles, current, +1, OfTitle), false, false);
        return std::nullopt;
      case key::kHome:
        SelectTitle(First(titles, +1, OfTitle), false, false);
        return std::nullopt;
      case key::kEnd:
        SelectTitle(First(titles, -1, OfTitle), false, false);
        return std::nullopt;
      case key::kEnter:
        return SelectTitle(current, true, true);
      case key::kEsc:
        return MenuCommandId{0};
      case key::kMouseClick: {
        const int title = TitleAt(event.x, event.y);
        if (title >= 0) return SelectTitle(title, true, true);
        return std::nullopt;
      }
      default:
        break;
    }
    // Guards the cast to char, which would cut a larger code down to one that might match a title.
    if (key::IsCharacter(event.code)) {
      const int title = TitleWithHotLetter(static_cast<char>(event.code));
      if (title >= 0) return SelectTitle(title, true, true);
    }
    return std::nullopt;
  }

  std::optional<MenuCommandId> Handle(const InputEvent& event) {
    if (event.code == key::kF1) {
      // The key hook has shown the help already; the menu adds its beep.
      console.Tone(kHelpBeepHz, kHelpBeepMs);
      return std::nullopt;
    }
    // Looked up before the handlers, so these keys work with or without an open panel and win over
    // an item's hot letter. Of two entries with the same key, the one listed first is taken.
    for (const auto& [code, id] : hotKeys) {
      if (code == event.code) return id;
    }
    if (current < 0) {
      // Nothing on the bar can be chosen: only Esc means anything.
      if (event.code == key::kEsc) return MenuCommandId{0};
      return std::nullopt;
    }
    const std::optional<MenuCommandId> result = Open() ? HandleOpen(event) : HandleBar(event);
    if (result) return result;
    // Alt with a letter reaches the titles from an open panel too, where the plain letter would go
    // to the items.
    if (const char letter = key::AltLetter(event.code)) {
      const int title = TitleWithHotLetter(letter);
      if (title >= 0) return SelectTitle(title, true, true);
    }
    return std::nullopt;
  }
};

PulldownMenu::PulldownMenu(Console& console) : impl_(std::make_unique<Impl>(console)) {}

PulldownMenu::~PulldownMenu() = default;

void PulldownMenu::Build(const std::vector<std::string>& entries) {
  Impl& m = *impl_;
  m.titles.clear();
  m.hotKeys.clear();
  std::vector<MenuEntryParts> parsed;
  parsed.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // The position counts titles and items together, so adding an entry to the table shifts the
    // default ids of those after it.
    parsed.push_back(ParseMenuEntry(entries[i], static_cast<int>(i) + 1));
  }
  int x = kBarFirstColumn;
  for (const MenuEntryParts& entry : parsed) {
    if (!entry.barTitle) continue;
    m.titles.push_back(Impl::Title{entry, x, {}, -1});
    // Titles follow each other without a gap; any space between them has to be part of their
    // texts. Two titles of 6 characters each start in columns 2 and 8.
    x += TextLength(entry);
    // All the titles' keys are listed before the first item's, so a title wins when an item has
    // the same key.
    if (entry.hotKey != 0) m.hotKeys.emplace_back(entry.hotKey, entry.id);
  }
  // Counts titles in the same order as the loop above, so it is the index of the latest one in
  // `titles`.
  int owner = -1;
  for (const MenuEntryParts& entry : parsed) {
    if (entry.barTitle) {
      ++owner;
      continue;
    }
    // An item before the first title has no drop-down to go into.
    if (owner < 0) continue;
    m.titles[owner].items.push_back(entry);
    if (entry.hotKey != 0) m.hotKeys.emplace_back(entry.hotKey, entry.id);
  }
  // Gives -1 for a title without items or with none that can be chosen, which the key handlers
  // check for.
  for (Impl::Title& title : m.titles) title.current = Impl::First(title.items, +1, Impl::OfItem);
  m.current = Impl::First(m.titles, +1, Impl::OfTitle);
}

MenuCommandId PulldownMenu::Run(KeyCode firstKey, int mouseX, int mouseY) {
  Impl& m = *impl_;
  Screen& screen = m.Scr();
  const CursorState cursor = screen.Cursor();
  screen.CursorOff();
  // A length left from an earlier run would make the first ShowStatus blank cells of the status
  // row that now hold something else.
  m.statusLength = 0;
  m.DrawBar();
  if (m.current >= 0) m.ShowStatus(m.titles[m.current].entry.statusText, false);

  std::optional<MenuCommandId> result;
  // The key or click that called up the menu is handled as if it had been read here, so it can
  // open a drop-down, or even end the run, before any input is awaited.
  if (firstKey != key::kNone) result = m.Handle(InputEvent{firstKey, mouseX, mouseY});
  while (!result) result = m.Handle(m.console.GetInput());

  // Only the cells under the panel are put back; the bar and the last status text stay on the
  // screen.
  m.CloseDropDown();
  if (cursor.visible) screen.CursorOn();
  screen.SetCursorShape(cursor.shape);
  return *result;
}

const std::vector<std::pair<KeyCode, MenuCommandId>>& PulldownMenu::HotKeys() const {
  return impl_->hotKeys;
}

}  // namespace bn
