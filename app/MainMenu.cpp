#include "app/MainMenu.h"

namespace bn {

const std::vector<std::string>& MainMenuTable() {
  // In the toolkit's textual form: a backslash marks a bar title; then the
  // display text, the status text (its trailing spaces blank out a longer
  // text shown before it), the id and the hot-key code, separated by '"'.
  // Bar titles own the items below them.
  static const std::vector<std::string> kTable = {
      "\\ ~I~nfo  \"About Bellnotes shareware                      \"10\"73",
      " ~B~ellnotes 3.0 features \"Information on Bellnotes 3.0   \"12\"66",
      "\\  ~A~dd  \"Add reminders                                  \"18\"65",
      " ~X~-days \"Reminds you for X number of days               \"20\"88",
      " ~O~ne-time \"Reminds you once                             \"21\"79",
      " ~Y~early \"Reminds you once a year                        \"22\"89",
      " ~M~onthly \"Reminds you once a month                      \"23\"77",
      " ~W~eekly \"Reminds you once a week                       \"24\"87",
      " ~D~aily \"Reminds you everyday                           \"25\"68",
      "\\  ~D~elete  \"Delete reminders                           \"26\"68",
      " ~X~-days \"Delete reminders only from X-DAYS category    \"30\"88",
      " ~O~ne-time \"Delete reminders only from ONE-TIME category\"31\"79",
      " ~Y~early \"Delete reminders only from YEARLY category    \"32\"89",
      " ~M~onthly \"Delete reminders only from MONTHLY category  \"33\"77",
      " ~W~eekly \"Delete reminders only from WEEKLY category    \"34\"87",
      " ~D~aily \"Delete reminders only from DAILY category      \"35\"68",
      " ~A~ll \"Delete reminders from all categories             \"36\"65",
      "\\  ~V~iew  \"View reminders                               \"40\"86",
      " ~X~-days \"View reminders only from X-DAYS category      \"41\"88",
      " ~O~ne-time \"View reminders only from ONE-TIME category  \"42\"79",
      " ~Y~early \"View reminders only from YEARLY category      \"43\"89",
      " ~M~onthly \"View reminders only from MONTHLY category    \"44\"77",
      " ~W~eekly \"View reminders only from WEEKLY category      \"45\"87",
      " ~D~aily \"View reminders only from DAILY category        \"46\"68",
      " ~A~ll \"View reminders from all categories               \"47\"65",
      "\\  ~P~rint  \"Print out reminders                         \"50\"80",
      " ~X~-days \"Print reminders only from X-DAYS category     \"51\"88",
      " ~O~ne-time \"Print reminders only from ONE-TIME category \"52\"79",
      " ~Y~early \"Print reminders only from YEARLY category     \"53\"89",
      " ~M~onthly \"Print reminders only from MONTHLY category   \"54\"77",
      " ~W~eekly \"Print reminders only from WEEKLY category     \"55\"87",
      " ~D~aily \"Print reminders only from DAILY category       \"56\"68",
      " ~A~ll \"Print reminders from all categories              \"57\"65",
      "\\  ~R~eport  \"Create a report to screen or printer       \"60\"82",
      "\\  ~S~pecial  \"Miscellaneous functions                   \"65\"83",
      " ~P~rinter setup \"Print options                          \"66\"80",
      " S~y~stem info \"Get system information                   \"67\"121",
      " Change ~D~ate \"Change system date                       \"68\"68",
      " Change ~T~ime \"Change system time                       \"69\"84",
      "\\  ~H~elp  \"Get online-help                              \"80\"72",
      "\\  ~E~xit\"Exit Bellnotes                                 \"85\"69",
  };
  return kTable;
}

std::unique_ptr<PulldownMenu> BuildMainMenu(Console& console) {
  auto menu = std::make_unique<PulldownMenu>(console);
  menu->Build(MainMenuTable());
  return menu;
}

}  // namespace bn
