// Operations on the item links of DevExpress bars and menus: deleting links with their
// items (and the items' screen tips), dropping the links of unnamed items, removing the
// link of one item, and adding a captioned separator.
#pragma once

#include "platform/devex/dxBar.h"

// Deletes the item of every link, from the last link to the first, then clears the links.
// An item linked more than once is deleted once; a link without an item is dropped.
// links: not null.
void delete_links_with_items(TdxBarItemLinks* links);
// The same, deleting each item's screen tip before the item when it has one.
void delete_links_with_items_and_tips(TdxBarItemLinks* links);
// Deletes, from the last link to the first, every link whose item has an empty name; the
// items stay. Links without an item stay too. links: not null.
void delete_item_links_without_name(TdxBarItemLinks* links);
// Deletes the link of the item, when the links hold one. links: not null.
void remove_item_link_from_item_links(TdxBarItemLinks* links, TdxBarItem* item);
// Adds a link to a new separator with the caption, owned by the links' owner; answers the
// link. links: not null.
TdxBarItemLink* add_separator_to_item_links(TdxBarItemLinks* links, const UnicodeString& caption);
