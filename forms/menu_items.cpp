/*
 * Keeps menu items in tables, works out what a menu rebuild must do with them, and turns a click
 * into calls on the movie. Items are stored by id, with a second index from text to id, through
 * which state changes find their item. Those changes touch only the stored item; RebuildSteps
 * later reads the result. A click is reported from the item's kind and text, not its id.
 */
#include "forms/menu_items.h"

#include "bridge/event_delivery.h"

namespace parlo {
namespace {

struct KindTexts {
  std::u16string_view prefix;  // of the event name and, after "on", of the function
  std::u16string_view className;
};

KindTexts TextsOf(MenuKind kind) {
  switch (kind) {
    case MenuKind::kContext:
      return {u"ContextMenuClick_", u"Menu.Context"};
    case MenuKind::kTray:
      return {u"TrayMenuClick_", u"Menu.Tray"};
    case MenuKind::kMain:
      break;
  }
  return {u"MenuClick_", u"Menu.Main"};
}

}  // namespace

// The caller owns the counter, so tables sharing one get distinct ids. Repeating a text points the
// text index at the newest item, while the older one stays reachable by id.
MenuItem& MenuTables::Add(MenuItem item, std::int32_t& nextId) {
  item.id = nextId++;
  // Must run before the move below, which may empty the text.
  ids_.insert_or_assign(item.text, item.id);
  return items_.insert_or_assign(item.id, std::move(item)).first->second;
}

MenuItem& MenuTables::AddText(std::u16string_view text, MenuKind kind, std::uintptr_t parent,
                              std::int32_t& nextId) {
  MenuItem item;
  item.text = std::u16string(text);
  item.kind = kind;
  item.parent = parent;
  return Add(std::move(item), nextId);
}

MenuItem& MenuTables::AddSeparator(MenuKind kind, std::uintptr_t parent, std::int32_t& nextId) {
  MenuItem item;
  item.text = std::u16string(kSeparatorText);
  item.kind = kind;
  item.parent = parent;
  item.separator = true;
  item.enableState = kItemGrayed;
  return Add(std::move(item), nextId);
}

MenuItem* MenuTables::FindByText(std::u16string_view text) {
  const auto id = ids_.find(text);
  if (id == ids_.end()) return nullptr;
  const auto item = items_.find(id->second);
  return item == items_.end() ? nullptr : &item->second;
}

const MenuItem* MenuTables::FindById(std::int32_t id) const {
  const auto item = items_.find(id);
  return item == items_.end() ? nullptr : &item->second;
}

void MenuTables::Check(std::u16string_view text, bool checked) {
  if (MenuItem* item = FindByText(text)) item->checkState = checked ? kItemChecked : kItemUnchecked;
}
void MenuTables::Enable(std::u16string_view text, bool enabled) {
  if (MenuItem* item = FindByText(text)) item->enableState = enabled ? kItemEnabled : kItemGrayed;
}
void MenuTables::Show(std::u16string_view text, bool shown) {
  if (MenuItem* item = FindByText(text)) item->visible = shown;
}
// Only marks the item: both lookups still find it, and RebuildSteps skips it.
void MenuTables::Remove(std::u16string_view text) {
  if (MenuItem* item = FindByText(text)) item->removed = true;
}

// A separator gets append false until a visible text item has come before it: separator, Open,
// separator gives false, true, true. The steps point into the tables, so they must not outlive the
// items.
std::vector<RebuildStep> RebuildSteps(const MenuTables& tables) {
  std::vector<RebuildStep> steps;
  bool textAppended = false;
  for (const auto& [id, item] : tables.items()) {
    if (!item.visible || item.removed) continue;
    const bool append = !item.separator || textAppended;
    if (!item.separator) textAppended = true;
    steps.push_back({&item, append});
  }
  return steps;
}

// "&Save As (x)" becomes "Save_As__x_". Replacing braces keeps a label from adding a "{}"
// separator to the event text. Different labels can give the same name, such as "A.B" and "A B".
std::u16string MenuClickName(std::u16string_view text) {
  std::u16string name;
  name.reserve(text.size());
  for (char16_t c : text) {
    if (c == u'&') continue;
    const bool replaced =
        c == u'(' || c == u')' || c == u',' || c == u'.' || c == u'{' || c == u'}' || c == u'"' || c == u' ';
    name.push_back(replaced ? u'_' : c);
  }
  return name;
}

std::u16string MenuClickEventText(const MenuItem& item) {
  const KindTexts texts = TextsOf(item.kind);
  return std::u16string(texts.prefix) + MenuClickName(item.text) + u"{}" + std::u16string(texts.className) +
         u"{}{}status<{z}>true";
}

// The event is dispatched in every mode. For a tray item "Exit", "function" then calls
// onTrayMenuClick_Exit, "variable" sets menu_Exit and "frame" goes to label Exit; another mode
// adds nothing.
void DeliverMenuClick(MovieSink& movie, const MenuItem& item, std::u16string_view mode) {
  movie.SendEvent(kDispatchEventName, MenuClickEventText(item), u"{}");
  const std::u16string name = MenuClickName(item.text);
  if (mode == u"function") {
    movie.SendEvent(u"on" + std::u16string(TextsOf(item.kind).prefix) + name, u"true", u"");
  } else if (mode == u"variable") {
    movie.SetVariable(u"menu_" + name, u"true");
  } else if (mode == u"frame") {
    movie.GotoLabel(name);
  }
}

}  // namespace parlo
