/*
 * Checks without opening a window how a menu click becomes calls on a movie and how the item
 * tables behave. The click tests give DeliverMenuClick an item and a mode string, then compare the
 * RecordingSink's whole list, so the wording and the order of the calls both count. The table
 * tests pass one nextId counter through every add and read the result back by id or through
 * RebuildSteps.
 */
#include "forms/menu_items.h"

#include <gtest/gtest.h>

#include "forms/tests/recording_sink.h"

namespace parlo {
namespace {

using Calls = std::vector<std::u16string>;

// Writes the steps in the order RebuildSteps gives them. A step that is not to be appended still
// shows, marked "~", which sets it apart from a hidden or removed item that has no step at all.
std::u16string Shown(const MenuTables& tables) {
  std::u16string out;
  for (const RebuildStep& step : RebuildSteps(tables))
    out += (step.append ? u"" : u"~") + step.item->text + u" ";
  return out;
}

TEST(MenuClick, SaveAsInEveryMode) {
  MenuItem item;
  item.text = u"&Save As...";
  // Expected first in every mode, and alone when the mode is unknown or empty. In the name the "&"
  // is dropped, while the space and each of the three dots become one underscore: Save_As___.
  const std::u16string event =
      u"event qov.__dispatchEvent (MenuClick_Save_As___{}Menu.Main{}{}status<{z}>true) sep {}";
  const struct {
    std::u16string_view mode;
    Calls calls;
  } cases[] = {
      {u"function", {event, u"event onMenuClick_Save_As___ (true) sep "}},
      {u"variable", {event, u"variable menu_Save_As___ = true"}},
      {u"frame", {event, u"label Save_As___"}},
      {u"Function", {event}},
      {u"", {event}},
  };
  for (const auto& c : cases) {
    test::RecordingSink sink;
    DeliverMenuClick(sink, item, c.mode);
    EXPECT_EQ(sink.calls, c.calls) << std::string(c.mode.begin(), c.mode.end());
  }
}

TEST(MenuClick, KindsAndNames) {
  // Both ampersands vanish without an underscore, so "i&&j" gives "ij".
  EXPECT_EQ(MenuClickName(u"a(b)c,d.e{f}g\"h i&&j"), u"a_b_c_d_e_f_g_h_ij");
  MenuItem tray;
  tray.text = u"Exit";
  tray.kind = MenuKind::kTray;
  test::RecordingSink sink;
  DeliverMenuClick(sink, tray, u"variable");
  EXPECT_EQ(sink.calls,
            (Calls{u"event qov.__dispatchEvent (TrayMenuClick_Exit{}Menu.Tray{}{}status<{z}>true) sep {}",
                   u"variable menu_Exit = true"}));
  MenuItem context;
  context.text = u"Copy it";
  context.kind = MenuKind::kContext;
  sink.calls.clear();
  DeliverMenuClick(sink, context, u"function");
  EXPECT_EQ(
      sink.calls,
      (Calls{u"event qov.__dispatchEvent (ContextMenuClick_Copy_it{}Menu.Context{}{}status<{z}>true) sep {}",
             u"event onContextMenuClick_Copy_it (true) sep "}));
}

TEST(MenuTables, RecordsAndLookups) {
  MenuTables tables;
  std::int32_t nextId = 5;
  const MenuItem& open = tables.AddText(u"Open", MenuKind::kTray, 77, nextId);
  EXPECT_EQ(open.id, 5);
  EXPECT_EQ(open.kind, MenuKind::kTray);
  EXPECT_EQ(open.parent, 77u);
  EXPECT_TRUE(open.visible);
  EXPECT_EQ(open.enableState, kItemEnabled);
  EXPECT_EQ(open.checkState, kItemUnchecked);
  const MenuItem& separator = tables.AddSeparator(MenuKind::kTray, 77, nextId);
  EXPECT_EQ(separator.text, u"---");
  EXPECT_TRUE(separator.separator);
  EXPECT_EQ(separator.enableState, kItemGrayed);
  // Separators draw ids from the same counter as text items: 5 went to "Open", 6 to the separator.
  EXPECT_EQ(nextId, 7);

  tables.Check(u"Open", true);
  tables.Enable(u"Open", false);
  EXPECT_EQ(tables.FindById(5)->checkState, kItemChecked);
  EXPECT_EQ(tables.FindById(5)->enableState, kItemGrayed);
  tables.Check(u"Missing", true);  // ignored
  EXPECT_EQ(tables.FindById(99), nullptr);

  // A second "Open" takes the text over; the first stays, out of reach.
  tables.AddText(u"Open", MenuKind::kTray, 77, nextId);
  tables.Remove(u"Open");
  EXPECT_FALSE(tables.FindById(5)->removed);
  EXPECT_TRUE(tables.FindById(7)->removed);
  tables.AddSeparator(MenuKind::kTray, 77, nextId);
  // All separators share the text "---", so the lookup by text reaches the newest, id 8, and id 6
  // stays visible.
  tables.Show(u"---", false);
  EXPECT_TRUE(tables.FindById(6)->visible);
  EXPECT_FALSE(tables.FindById(8)->visible);
}

TEST(MenuTables, RebuildKeepsIdOrderAndNoLeadingSeparator) {
  MenuTables tables;
  std::int32_t nextId = 0;
  tables.AddSeparator(MenuKind::kMain, 1, nextId);   // 0
  tables.AddText(u"A", MenuKind::kMain, 1, nextId);  // 1
  tables.AddText(u"B", MenuKind::kMain, 1, nextId);  // 2
  tables.AddSeparator(MenuKind::kMain, 1, nextId);   // 3
  tables.AddText(u"C", MenuKind::kMain, 1, nextId);  // 4
  EXPECT_EQ(Shown(tables), u"~--- A B --- C ");

  tables.Show(u"A", false);
  tables.Show(u"B", false);
  // With A and B hidden, separator 3 has no shown text item before it and is held back just like
  // separator 0.
  EXPECT_EQ(Shown(tables), u"~--- ~--- C ");
  tables.Show(u"A", true);
  EXPECT_EQ(Shown(tables), u"~--- A --- C ");
  tables.Remove(u"C");
  tables.Show(u"B", true);
  // Only leading separators are held back; one left at the end, after C is removed, is still
  // appended.
  EXPECT_EQ(Shown(tables), u"~--- A B --- ");
}

}  // namespace
}  // namespace parlo
