// The command menus of a plan's elements: the devices' command groups merged
// from the commands messages, each element's own groups and the group menus
// of the primitives it belongs to, the items of the context menu with its
// common items and separators, and where the menu is placed. Pure functions;
// the page keeps the commands and draws the menu.

export const MENU_WIDTH = 200;
export const MENU_ITEM_HEIGHT = 35;
export const MENU_MAX_HEIGHT = 300;
export const MENU_ABOVE_POINTER = 10;
export const MENU_BOTTOM_MARGIN = 18;

const isDeviceKey = (key) => String(key).startsWith('#device');
const hasChildren = (group) => !!group && Array.isArray(group.childs) && group.childs.length > 0;
const groupsOf = (entry) => (entry && typeof entry === 'object' ? Object.values(entry).filter((g) => g && typeof g === 'object') : []);

// A commands message merged key by key: a device's groups are replaced, the
// other devices stay.
export function mergeCommands(commands, message) {
  return { ...(commands || {}), ...(message && typeof message === 'object' ? message : {}) };
}

// Each element's own groups (from the devices that list it) and its group
// menus (one per primitive it belongs to whose devices offer groupable
// commands): element id to { own, prims }.
export function elementMenus(associations, derived, commands, properties) {
  const menus = new Map();
  const menuOf = (id) => {
    if (!menus.has(id)) menus.set(id, { own: [], prims: [] });
    return menus.get(id);
  };
  if (!associations || typeof associations !== 'object' || !commands) return menus;

  // Own groups: a device's groups go to every element its list names.
  for (const [key, entry] of Object.entries(commands)) {
    const list = associations[key];
    if (!isDeviceKey(key) || !Array.isArray(list)) continue;
    const groups = groupsOf(entry);
    for (const member of list) if (typeof member !== 'object') menuOf(String(member)).own.push(...groups);
  }

  // Group menus: the groupable commands of a primitive's devices, one entry
  // per name with the payloads of every device that offers it.
  let primCounter = 0;
  for (const [key, list] of Object.entries(associations)) {
    if (!String(key).startsWith('#primitive:') || !Array.isArray(list)) continue;
    const primitive = key.slice(key.indexOf(':') + 1);
    const devices = derived ? derived.devicesOf(primitive) : [];
    if (devices.length === 0) continue;
    const entries = [];
    const byName = new Map();
    for (const device of devices) {
      let counter = 0;
      for (const group of groupsOf(commands[device])) {
        for (const child of Array.isArray(group.childs) ? group.childs : []) {
          if (!child || !child.groupable) continue;
          let item = byName.get(child.name);
          if (!item) {
            counter += 1;
            item = { id: `cmd_${counter}`, name: child.name, groupable: true, payloads: [] };
            byName.set(child.name, item);
            entries.push(item);
          }
          if (!item.payloads.includes(child.payload)) item.payloads.push(child.payload);
        }
      }
    }
    if (entries.length === 0) continue;
    const own = properties && properties[primitive];
    const name = own && own.title !== undefined ? own.title : '';
    for (const member of list) {
      if (typeof member === 'object') continue;
      primCounter += 1;
      menuOf(String(member)).prims.push({ id: `prim_${primCounter}`, name, childs: entries });
    }
  }
  return menus;
}

// The context menu of an element with `own` groups and `prims` group menus:
// the common items, the group menus, then the own groups. A group is
// { group: true, id, name, childs }, an item { id, name, payload } or
// { id, name, payloads }; `separator` marks a line under it.
export function menuItems(own, prims) {
  const ownGroups = (own || []).filter(hasChildren);
  const groupMenus = (prims || []).filter(hasChildren);
  const common = [];
  if (ownGroups.length + groupMenus.length >= 2) {
    const byName = new Map();
    const add = (name, payloads) => {
      let item = byName.get(name);
      if (!item) {
        item = { id: `common_${common.length + 1}`, name, payloads: [] };
        byName.set(name, item);
        common.push(item);
      }
      for (const payload of payloads) if (!item.payloads.includes(payload)) item.payloads.push(payload);
    };
    for (const group of ownGroups) for (const child of group.childs) if (child && child.groupable) add(child.name, [child.payload]);
    for (const group of groupMenus) for (const child of group.childs) if (child && child.groupable) add(child.name, child.payloads || []);
  }
  const asGroup = (group) => ({ group: true, id: group.id, name: group.name, childs: group.childs });
  const items = [...common, ...groupMenus.map(asGroup), ...ownGroups.map(asGroup)];
  if (common.length > 0 && groupMenus.length + ownGroups.length > 0) common[common.length - 1].separator = true;
  if (groupMenus.length > 0 && (common.length > 0 || ownGroups.length > 0)) {
    items[common.length + groupMenus.length - 1].separator = true;
  }
  if (items.length > 0) delete items[items.length - 1].separator;
  return items;
}

// The group open when the menu opens: the only group, if there is one.
export function initiallyOpen(items) {
  const groups = items.filter((item) => item.group);
  return groups.length === 1 ? groups[0].id : null;
}

// What picking an item calls on the bridge: [name, argument].
export function pickCall(item) {
  if (item && Array.isArray(item.payloads)) return ['sendCommandList', item.payloads];
  if (item && item.payload !== undefined) return ['sendCommand', item.payload];
  return null;
}

// The menu's height for `rows` visible rows.
export const menuHeight = (rows) => Math.min(rows * MENU_ITEM_HEIGHT, MENU_MAX_HEIGHT);

// Where a menu of `height` opens for the pointer in a window of `view`:
// right of the pointer, or left of it when it would leave the window; 10
// pixels above the pointer, or above it when it would leave the window at
// the bottom.
export function menuPlacement(pointer, view, height) {
  const left = pointer.x + MENU_WIDTH > view.width ? pointer.x - MENU_WIDTH : pointer.x;
  const below = pointer.y - MENU_ABOVE_POINTER;
  const top = below + height + MENU_BOTTOM_MARGIN > view.height ? pointer.y - height : below;
  return { left: Math.max(0, left), top: Math.max(0, top) };
}
