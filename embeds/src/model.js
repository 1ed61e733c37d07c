// The scheme page's state and its answers to the program's messages: the
// plan on show with its history, the view mode, the frame, the colour table,
// the back button and what the pointer is over. The drawing (view.jsx)
// subscribes to it and lends it the canvas for fitting and zooming.
//
// A plan message is debounced 50 ms, a frame size 100 ms; hover reports, the
// tooltip and link clicks go through here too. Markup that is not JSON
// throws in the page's timer and the plan on show stays. A device state's
// colour is set in place on the shape's fill or a door's door line, redrawing
// the main layer alone. The command menus (menus.js) are rebuilt whenever the
// plan, the associations or the commands change.
import debounce from 'lodash/debounce.js';

import {
  FRAME_DEBOUNCE_MS,
  PLAN_DEBOUNCE_MS,
  applyPlanMessage,
  backButtonCall,
  clearPlan,
  emptyPlanState,
  goBack,
  hoverReport,
  tooltipText,
} from './plan.js';
import { MENU_WIDTH, elementMenus, initiallyOpen, menuHeight, menuItems, menuPlacement, mergeCommands, pickCall } from './menus.js';
import { DEFAULT_COLORS, applyDeviceSignal, colorKeyOf, colorText, initialStates } from './states.js';

export function createPageModel({ width = 0, height = 0 } = {}) {
  const listeners = new Set();
  const model = {
    backend: null,
    planState: emptyPlanState(),
    mode: 0,
    frame: { visible: false, width, height },
    colors: { ...DEFAULT_COLORS },
    // Device key to state key, reset with every associations map.
    deviceStates: {},
    backShown: false,
    selected: null,
    tooltip: { visible: false, text: '', x: 0, y: 0 },
    // Element id to its own groups and group menus, rebuilt whenever the
    // plan, the associations or the commands change.
    menus: new Map(),
    // The open context menu: its items, the open group and its place.
    menu: { visible: false, items: [], open: null, left: 0, top: 0 },
    // Element id to the state colour of its hatch; each hatched element
    // listens to its own entry and makes its picture again.
    hatchColours: new Map(),
    hatchListeners: new Map(),
    // Set by the drawing: zoom(step, pointer) and nothing else.
    view: null,
    snapshot: null,
  };

  const emit = () => {
    model.snapshot = {
      plan: model.planState.plan,
      planData: model.planState.planData,
      derived: model.planState.derived,
      images: model.planState.images,
      mode: model.mode,
      frame: model.frame,
      tooltip: model.tooltip,
      selected: model.selected,
      menu: model.menu,
    };
    listeners.forEach((listener) => listener());
  };
  emit();

  const updateBack = () => {
    const call = backButtonCall(model.mode, model.planState.history, model.backShown);
    if (call === null || !model.backend) return;
    model.backShown = call;
    model.backend.schemeBack(call);
  };

  const rebuildMenus = () => {
    const state = model.planState;
    model.menus = elementMenus(state.associations, state.derived, state.commands, state.properties);
  };

  const setHatchColour = (id, colour) => {
    model.hatchColours.set(id, colour);
    const listener = model.hatchListeners.get(id);
    if (listener) listener();
  };

  const dropHatchColours = () => {
    const ids = [...model.hatchColours.keys()];
    model.hatchColours.clear();
    for (const id of ids) {
      const listener = model.hatchListeners.get(id);
      if (listener) listener();
    }
  };

  const applyPlan = debounce((message) => {
    // Markup that is not JSON throws here, in the page's timer: the console
    // reports it and the plan on show stays.
    const next = applyPlanMessage(model.planState, message);
    if (next.associations !== model.planState.associations) {
      model.deviceStates = initialStates(next.associations);
      dropHatchColours();
    }
    const historyChanged = next.history !== model.planState.history;
    // The element the tooltip and the menu named has gone with the plan it was on.
    if (next.plan !== model.planState.plan) {
      model.tooltip = { ...model.tooltip, visible: false };
      model.menu = { ...model.menu, visible: false };
    }
    model.planState = next;
    rebuildMenus();
    if (historyChanged) updateBack();
    emit();
  }, PLAN_DEBOUNCE_MS);

  const applyFrame = debounce((message) => {
    model.frame = { visible: true, width: Number(message.width) || 0, height: Number(message.height) || 0 };
    emit();
  }, FRAME_DEBOUNCE_MS);

  // The state colour of each element, set on its shape in place.
  const recolour = (ids) => {
    if (!model.view || !model.view.recolour || ids.length === 0) return;
    const derived = model.planState.derived;
    model.view.recolour(
      ids,
      (id, fillOpacity) => colorText(model.colors, colorKeyOf(derived.devicesOf(String(id)), model.deviceStates), fillOpacity),
      setHatchColour,
    );
  };

  const hideTooltip = () => {
    if (!model.tooltip.visible) return;
    model.tooltip = { ...model.tooltip, visible: false };
    emit();
  };

  const closeMenu = () => {
    if (!model.menu.visible) return;
    model.menu = { ...model.menu, visible: false };
    emit();
  };

  model.handlers = {
    deviceSignal: (response) => {
      const result = applyDeviceSignal(model.deviceStates, model.planState.associations, response);
      model.deviceStates = result.states;
      recolour(result.elements);
    },
    tableColorMapSignal: (response) => {
      model.colors = { ...model.colors, ...response };
      const associations = model.planState.associations || {};
      const listed = [];
      for (const list of Object.values(associations))
        if (Array.isArray(list)) for (const entry of list) if (typeof entry !== 'object' && !listed.includes(String(entry))) listed.push(String(entry));
      recolour(listed);
    },
    schemeReady: (response) => applyPlan(response),
    commandsReady: (response) => {
      model.planState = { ...model.planState, commands: mergeCommands(model.planState.commands, response) };
      rebuildMenus();
    },
    setOptionsFrame: (response) => applyFrame(response),
    setViewMode: (response) => {
      if (!response || typeof response.mode !== 'number') return;
      model.mode = response.mode;
      updateBack();
      emit();
    },
    schemeClear: () => {
      // A plan still waiting out its debounce would show after the clearing.
      applyPlan.cancel();
      model.planState = clearPlan(model.planState);
      model.deviceStates = {};
      dropHatchColours();
      rebuildMenus();
      model.tooltip = { ...model.tooltip, visible: false };
      model.menu = { ...model.menu, visible: false };
      emit();
    },
    schemeZoomIn: () => model.view && model.view.zoom('in', null),
    schemeZoomOut: () => model.view && model.view.zoom('out', null),
    schemeZoomReal: () => model.view && model.view.zoom('real', null),
    onSchemeBack: () => {
      const back = goBack(model.planState.history, model.planState.planId);
      model.planState = { ...model.planState, history: back.history, navigating: back.navigating };
      if (back.request !== null && model.backend) model.backend.getSchemeById(back.request);
      updateBack();
    },
  };

  model.subscribe = (listener) => {
    listeners.add(listener);
    return () => listeners.delete(listener);
  };
  model.getSnapshot = () => model.snapshot;

  model.attach = (backend) => {
    model.backend = backend;
    emit();
  };

  // The drawing has fitted the plan.
  model.fitted = () => model.backend && model.backend.schemeDraw();

  // The pointer moved onto an element (id and its own title).
  model.enter = (id, title, pointer) => {
    if (model.mode !== 0 || !model.backend) return false;
    const derived = model.planState.derived;
    model.backend.currentSelectElement(hoverReport(derived, id, title));
    const text = tooltipText(derived.links.get(String(id)));
    if (text) model.tooltip = { visible: true, text, x: pointer.x, y: pointer.y };
    emit();
    return !!derived.links.get(String(id));
  };

  model.moveOver = (pointer) => {
    if (!model.tooltip.visible) return;
    model.tooltip = { ...model.tooltip, x: pointer.x, y: pointer.y };
    emit();
  };

  model.leave = () => {
    if (model.mode !== 0 || !model.backend) return;
    model.backend.resetSelectElement();
    hideTooltip();
  };

  // A left click on an element: follows its link, if any.
  model.click = (id) => {
    if (model.mode !== 0 || !model.backend) return;
    const link = model.planState.derived.links.get(String(id));
    if (!link) return;
    const target = Number(link.id);
    if (!Number.isFinite(target)) return;
    model.planState = { ...model.planState, navigating: true };
    model.backend.getSchemeById(target);
  };

  model.clearSelection = () => {
    model.selected = null;
    emit();
  };

  // A right click on an element: selects it and opens its menu, when it has
  // any item, at the pointer in a view of `size`.
  model.openMenu = (id, pointer, size) => {
    if (model.mode !== 0) return;
    model.selected = String(id);
    const menus = model.menus.get(String(id));
    const items = menus ? menuItems(menus.own, menus.prims) : [];
    if (items.length === 0) {
      model.menu = { ...model.menu, visible: false };
      emit();
      return;
    }
    const open = initiallyOpen(items);
    const openGroup = items.find((item) => item.id === open);
    const rows = items.length + (openGroup ? openGroup.childs.length : 0);
    const place = menuPlacement(pointer, size, menuHeight(rows));
    model.menu = { visible: true, items, open, left: place.left, top: place.top, width: MENU_WIDTH };
    emit();
  };

  // A group opens on a click and closes on the next; one at a time.
  model.toggleGroup = (id) => {
    if (!model.menu.visible) return;
    model.menu = { ...model.menu, open: model.menu.open === id ? null : id };
    emit();
  };

  // Picking an item sends its command(s) and closes the menu.
  model.pick = (item) => {
    const call = pickCall(item);
    if (call && model.backend) model.backend[call[0]](call[1]);
    closeMenu();
  };

  model.closeMenu = closeMenu;

  // A wheel turn or the start of a drag.
  model.closePopups = () => {
    hideTooltip();
    closeMenu();
  };

  model.teardown = () => {
    applyPlan.cancel();
    applyFrame.cancel();
  };

  return model;
}
