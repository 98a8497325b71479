// Menus as tables of item records, rebuilt from them each time a menu opens: showing, hiding,
// checking and enabling an item only change its record. Also the texts and deliveries of a click.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "forms/movie_sink.h"

namespace parlo {

enum class MenuKind : std::int32_t { kMain = 0, kContext = 1, kTray = 2 };

inline constexpr std::u16string_view kSeparatorText = u"---";
inline constexpr std::int32_t kItemEnabled = 0;
inline constexpr std::int32_t kItemGrayed = 1;
inline constexpr std::int32_t kItemChecked = 8;
inline constexpr std::int32_t kItemUnchecked = 0;

struct MenuItem {
  std::u16string text;
  MenuKind kind = MenuKind::kMain;
  bool visible = true;
  std::int32_t enableState = kItemEnabled;   // for the item's enable call
  std::int32_t checkState = kItemUnchecked;  // for the item's check call
  std::uintptr_t parent = 0;                 // the pop-up menu (a menu handle)
  std::int32_t id = 0;
  bool removed = false;
  bool separator = false;
};

// One menu's item ids (text -> id) and items (id -> record). A newer item under a text already
// there takes the text over; the older one stays in the menu but is out of reach by text, which
// is why only the newest separator ("---") can be found.
class MenuTables {
 public:
  // Takes the id from `nextId` and advances it.
  MenuItem& AddText(std::u16string_view text, MenuKind kind, std::uintptr_t parent, std::int32_t& nextId);
  MenuItem& AddSeparator(MenuKind kind, std::uintptr_t parent, std::int32_t& nextId);

  // Each changes the item found by text; a text that is not there is ignored.
  void Check(std::u16string_view text, bool checked);
  void Enable(std::u16string_view text, bool enabled);
  void Show(std::u16string_view text, bool shown);
  void Remove(std::u16string_view text);

  const MenuItem* FindById(std::int32_t id) const;
  MenuItem* FindByText(std::u16string_view text);
  const std::map<std::int32_t, MenuItem>& items() const { return items_; }

 private:
  MenuItem& Add(MenuItem item, std::int32_t& nextId);

  std::map<std::u16string, std::int32_t, std::less<>> ids_;
  std::map<std::int32_t, MenuItem> items_;
};

// One step of a rebuild: every shown item in id order gets its check and enable states
// applied; `append` says whether it is put into the menu (a separator only after a text item).
struct RebuildStep {
  const MenuItem* item;
  bool append;
};
std::vector<RebuildStep> RebuildSteps(const MenuTables& tables);

// The item text with every "&" removed and every "(", ")", ",", ".", "{", "}", double quote and
// space made "_".
std::u16string MenuClickName(std::u16string_view text);
// "MenuClick_Name{}Menu.Main{}{}status<{z}>true" and its context and tray forms.
std::u16string MenuClickEventText(const MenuItem& item);

// The click: the dispatched event, then by `mode` (compared exactly) the function
// "on...MenuClick_" + name with "true", the movie variable "menu_" + name set to "true", or a
// jump to the frame labelled with the name; any other mode adds nothing.
void DeliverMenuClick(MovieSink& movie, const MenuItem& item, std::u16string_view mode);

}  // namespace parlo
