import { test } from 'node:test';
import assert from 'node:assert/strict';

import {
  KINDS,
  SYMBOL_KEYS,
  afterNextDraw,
  applyPlanMessage,
  backButtonCall,
  clearPlan,
  deriveMaps,
  doorParts,
  drawnElements,
  emptyPlanState,
  fitTransform,
  goBack,
  hasFittableElements,
  hatchLines,
  HATCH_MAX_SIDE,
  HATCH_SPACING,
  hoverReport,
  outlineBox,
  outlinePoints,
  pictureBox,
  reactsToMouse,
  symbolKey,
  toContent,
  tooltipText,
  wheelStep,
  zoomAnchor,
  zoomScale,
} from '../src/plan.js';

const el = (className, attrs, data = {}) => ({ className, attrs: { id: 'e', ...attrs }, data: { priority: 1, ...data } });
const planOf = (...children) => ({ className: 'Stage', attrs: {}, children: [{ className: 'Layer', attrs: {}, children }] });
const message = (id, plan, associations = '{}', extra = {}) => ({
  id,
  schemeData: JSON.stringify(plan),
  associations: typeof associations === 'string' ? associations : JSON.stringify(associations),
  ...extra,
});
const round = (points) => points.map(([x, y]) => [Math.round(x * 1000) / 1000 + 0, Math.round(y * 1000) / 1000 + 0]);

test('the fit: a 400 by 200 element at scale 1 in 840 by 840, at 0.5 in 240 by 240, centred', () => {
  const plan = planOf(el('Rect', { x: 100, y: 50, width: 400, height: 200 }));
  const box = outlineBox(drawnElements(plan));
  assert.deepEqual(box, { x: -100, y: -50, width: 400, height: 200 });
  const cases = [
    { frame: { width: 840, height: 840 }, scale: 1 },
    { frame: { width: 240, height: 240 }, scale: 0.5 },
    { frame: { width: 2000, height: 240 }, scale: 1 },
    { frame: { width: 440, height: 2000 }, scale: 1 },
    { frame: { width: 240, height: 2000 }, scale: 0.5 },
  ];
  for (const { frame, scale } of cases) {
    const fit = fitTransform(frame, box);
    assert.equal(fit.scale, scale, JSON.stringify(frame));
    // The box's centre lands on the frame's centre.
    assert.equal(fit.x + (box.x + box.width / 2) * fit.scale, frame.width / 2);
    assert.equal(fit.y + (box.y + box.height / 2) * fit.scale, frame.height / 2);
  }
  assert.equal(fitTransform({ width: 500, height: 500 }, { x: 0, y: 0, width: 0, height: 10 }), null);
});

test('a plan of groups only is not fitted; one with a drawn element is', () => {
  assert.equal(hasFittableElements(planOf({ className: 'Group', attrs: {}, children: [] })), false);
  assert.equal(hasFittableElements(planOf()), false);
  assert.equal(hasFittableElements(planOf({ className: 'Group' }, el('Rect', { width: 1, height: 1 }))), true);
});

test('history and back over a run of plans', () => {
  // [step, argument, history after, plan asked for, back button call]
  const steps = [
    ['program', 1, [1], null, null],
    ['link', 2, [1, 2], null, true],
    ['link', 3, [1, 2, 3], null, null],
    ['back', null, [1, 2], 2, null],
    ['arrive', 2, [1, 2], null, null],
    ['back', null, [1], 1, false],
    ['arrive', 1, [1], null, null],
    ['program', 9, [9], null, null],
  ];
  let state = emptyPlanState();
  let shown = false;
  const plan = planOf(el('Rect', { width: 10, height: 10 }));
  for (const [step, id, history, asked, call] of steps) {
    let request = null;
    if (step === 'program' || step === 'arrive') state = applyPlanMessage(state, message(id, plan));
    if (step === 'link') state = applyPlanMessage({ ...state, navigating: true }, message(id, plan));
    if (step === 'back') {
      const back = goBack(state.history, state.planId);
      state = { ...state, history: back.history, navigating: back.navigating };
      request = back.request;
    }
    assert.deepEqual(state.history, history, `${step} ${id}`);
    assert.equal(request, asked, `${step} ${id}`);
    const backCall = backButtonCall(0, state.history, shown);
    assert.equal(backCall, call, `${step} ${id}`);
    if (backCall !== null) shown = backCall;
  }
});

test('back asks for the removed plan when it is not the one on show', () => {
  assert.deepEqual(goBack([1, 2], 1), { history: [1], request: 2, navigating: true });
  assert.deepEqual(goBack([4], 4), { history: [], request: null, navigating: true });
  assert.deepEqual(goBack([], 4), { history: [], request: null, navigating: true });
});

test('the back button follows the view mode', () => {
  // [mode, history length, shown, call]
  const cases = [
    [0, 2, false, true],
    [0, 2, true, null],
    [0, 1, true, false],
    [0, 1, false, null],
    [1, 3, false, false],
    [1, 3, true, null],
  ];
  for (const [mode, length, shown, call] of cases) {
    assert.equal(backButtonCall(mode, new Array(length).fill(1), shown), call, `${mode} ${length} ${shown}`);
  }
});

test('a plan message: "{}" with a plan on show changes nothing, bad JSON throws before any change', () => {
  const plan = planOf(el('Rect', { width: 10, height: 10 }));
  const shown = applyPlanMessage(emptyPlanState(), message(5, plan, { '#device:1': ['e'] }, { images: { a: 'u' } }));
  assert.equal(shown.planId, 5);
  assert.deepEqual(shown.images, { a: 'u' });
  assert.equal(applyPlanMessage(shown, { id: 6, schemeData: '{}', associations: '{}' }), shown);
  assert.throws(() => applyPlanMessage(shown, { id: 7, schemeData: '{"className":', associations: '{}' }), SyntaxError);
  assert.throws(() => applyPlanMessage(shown, { id: 7, schemeData: JSON.stringify(plan), associations: '[' }), SyntaxError);

  // Nothing on show: a short plan drops what was kept and the id.
  const cleared = clearPlan(shown);
  assert.deepEqual(cleared.history, [5]);
  const dropped = applyPlanMessage({ ...cleared, images: { a: 'u' }, commands: { x: 1 } }, { id: 8, schemeData: '' });
  assert.equal(dropped.images, null);
  assert.deepEqual(dropped.commands, {});
  assert.equal(dropped.planId, undefined);
  assert.deepEqual(dropped.history, [5]);
});

test('element properties: a known element keeps its data and takes the new attributes and priority', () => {
  const first = applyPlanMessage(
    emptyPlanState(),
    message(1, planOf({ className: 'Rect', attrs: { id: 'a', x: 1, fill: 'red' }, data: { priority: 1, title: 'A' } })),
  );
  assert.deepEqual(first.properties.a, { priority: 1, title: 'A', id: 'a', x: 1, fill: 'red', className: 'Rect' });
  const second = applyPlanMessage(
    first,
    message(2, planOf({ className: 'Circle', attrs: { id: 'a', x: 5 }, data: { priority: 4, title: 'B' } })),
  );
  assert.deepEqual(second.properties.a, { priority: 4, title: 'A', id: 'a', x: 5, fill: 'red', className: 'Rect' });
});

test('zoom steps, their bounds and the wheel directions', () => {
  // [scale, step, next]
  const cases = [
    [1, 'in', 1.5],
    [1.5, 'out', 1],
    [7, 'real', 1],
    [1, 'wheelForward', 1 / 0.9],
    [1, 'wheelBack', 0.9],
    [0.105, 'wheelBack', null],
    [0.14, 'out', null],
    [0.1, 'real', 1],
    [25, 'in', null],
    [29.9, 'wheelForward', null],
    [0.1, 'wheelForward', 0.1 / 0.9],
  ];
  for (const [scale, step, next] of cases) {
    const got = zoomScale(scale, step);
    if (next === null) assert.equal(got, null, `${scale} ${step}`);
    else assert.ok(Math.abs(got - next) < 1e-12, `${scale} ${step}: ${got}`);
  }
  assert.equal(wheelStep(-120), 'wheelForward');
  assert.equal(wheelStep(120), 'wheelBack');
});

test('a zoom keeps the plan point under the pointer in place', () => {
  const stage = { x: 30, y: 40, scale: 0.5 };
  const pointer = toContent({ x: 230, y: 140 }, stage);
  assert.deepEqual(pointer, { x: 400, y: 200 });
  const position = { x: 10, y: -20 };
  const s0 = 2;
  const s1 = 3;
  const next = zoomAnchor(pointer, position, s0, s1);
  assert.deepEqual(next, { x: 400 - (390 * 3) / 2, y: 200 - (220 * 3) / 2 });
  // The plan point that was under the pointer is under it still.
  const planPoint = { x: (pointer.x - position.x) / s0, y: (pointer.y - position.y) / s0 };
  assert.ok(Math.abs(next.x + planPoint.x * s1 - pointer.x) < 1e-9);
  assert.ok(Math.abs(next.y + planPoint.y * s1 - pointer.y) < 1e-9);
});

test('derived maps: direct keys, primitives, nested primitives, link records and cycles', () => {
  const derived = deriveMaps({
    '#device:3': ['a', 'p1'],
    '#device:8': ['a'],
    '#camera:2': ['a'],
    '#device:5': ['p2'],
    '#primitive:p1': ['b', 'p1'],
    '#primitive:p2': ['p1', 'c'],
    '#primitive:x': ['y'],
    '#primitive:y': ['x'],
    '#device:6': ['x'],
    '#scheme:4': [{ primitive: { id: 'a' }, scheme: { id: 4, title: 'Склад' } }],
    'bad': 'not a list',
  });
  assert.deepEqual(derived.keysOf.get('a'), ['#device:3', '#device:8', '#camera:2', '#scheme:4']);
  assert.deepEqual(derived.directDevices.get('a'), ['#device:3', '#device:8']);
  assert.deepEqual(derived.devicesOf('b'), ['#device:3', '#device:5']);
  // b is in p1, p1 is in p2: p2's device reaches b through p1.
  assert.deepEqual(derived.devicesOf('p1'), ['#device:3', '#device:5']);
  assert.deepEqual(deriveMaps({ '#device:5': ['p2'], '#primitive:p2': ['p1'], '#primitive:p1': ['b'] }).devicesOf('b'), [
    '#device:5',
  ]);
  // A cycle of primitives ends, each element visited once.
  assert.deepEqual(derived.devicesOf('y'), ['#device:6']);
  assert.deepEqual(derived.devicesOf('x'), ['#device:6']);
  assert.deepEqual(derived.links.get('a'), { id: 4, title: 'Склад' });
  assert.equal(derived.links.get('b'), undefined);
  assert.deepEqual(derived.devicesOf('nobody'), []);
});

test('the hover report lists devices, cameras and plans and skips malformed keys', () => {
  const derived = deriveMaps({
    '#device:3': ['e'],
    '#device:8': ['e'],
    '#camera:2': ['e'],
    '#device:x': ['e'],
    '#device:1:2': ['e'],
    '#device:': ['e'],
    '#primitive:7': ['e'],
    '#scheme:11': [{ primitive: { id: 'l' }, scheme: { id: 11, title: 'Двор' } }],
  });
  assert.deepEqual(hoverReport(derived, 'e', 'Дверь'), { title: 'Дверь', devices: [3, 8], cameras: [2], schemes: [] });
  assert.deepEqual(hoverReport(derived, 'l', undefined), { title: '', devices: [], cameras: [], schemes: [11] });
  assert.equal(tooltipText(derived.links.get('l')), 'Перейти к плану "Двор"');
  assert.equal(tooltipText({ id: 3 }), '');
});

test('hatch lines of every pattern', () => {
  const w = 30;
  const h = 20;
  const cases = {
    diagonal: [[-10, 20, 0, 0], [2, 20, 12, 0], [14, 20, 24, 0], [26, 20, 36, 0], [38, 20, 48, 0]],
    horizontal: [[0, 0, 30, 0], [0, 12, 30, 12]],
    vertical: [[0, 0, 0, 20], [12, 0, 12, 20], [24, 0, 24, 20]],
    grid: [[0, 0, 30, 0], [0, 12, 30, 12], [0, 0, 0, 20], [12, 0, 12, 20], [24, 0, 24, 20]],
    cross: [
      [-20, 0, 0, 20], [-8, 0, 12, 20], [4, 0, 24, 20], [16, 0, 36, 20], [28, 0, 48, 20], [40, 0, 60, 20],
      [0, 0, -20, 20], [12, 0, -8, 20], [24, 0, 4, 20], [36, 0, 16, 20], [48, 0, 28, 20],
    ],
    zigzag: [[-20, 0, 0, 20], [-8, 0, 12, 20], [4, 0, 24, 20], [16, 0, 36, 20], [28, 0, 48, 20], [40, 0, 60, 20]],
  };
  for (const [pattern, lines] of Object.entries(cases)) assert.deepEqual(hatchLines(pattern, w, h), lines, pattern);
  assert.deepEqual(hatchLines(undefined, w, h), cases.diagonal);
});

test('hatch lines: a side from the markup beyond what a plan holds drives no more lines than the bound', () => {
  const bounded = hatchLines('cross', HATCH_MAX_SIDE, HATCH_MAX_SIDE).length;
  assert.ok(bounded <= (5 * HATCH_MAX_SIDE) / HATCH_SPACING + 4, `${bounded} lines`);
  for (const side of [1e7, 1e9, Infinity]) {
    for (const pattern of ['diagonal', 'cross', 'grid', 'zigzag']) {
      const lines = hatchLines(pattern, side, side);
      assert.deepEqual(lines, hatchLines(pattern, HATCH_MAX_SIDE, HATCH_MAX_SIDE), `${pattern} ${side}`);
    }
  }
  assert.deepEqual(hatchLines('grid', NaN, -5), []);
});

test('hatch boxes: sizes always positive, negative sizes mirrored, round kinds offset by their radii', () => {
  const cases = [
    [el('Rect', { width: -40, height: 30 }), { width: 40, height: 30, x: 0, y: 0, offsetX: 0, offsetY: 0, scaleX: -1, scaleY: 1 }],
    [el('Rect', { width: 40, height: -30 }), { width: 40, height: 30, x: 0, y: 0, offsetX: 0, offsetY: 0, scaleX: 1, scaleY: -1 }],
    [el('Circle', { radius: 25 }), { width: 50, height: 50, x: 0, y: 0, offsetX: 25, offsetY: 25, scaleX: 1, scaleY: 1 }],
    [el('Wedge', { radius: 10, angle: 90 }), { width: 20, height: 20, x: 0, y: 0, offsetX: 10, offsetY: 10, scaleX: 1, scaleY: 1 }],
    [el('Ellipse', { radiusX: 30, radiusY: 10 }), { width: 60, height: 20, x: 0, y: 0, offsetX: 30, offsetY: 10, scaleX: 1, scaleY: 1 }],
    [el('Polygon', { points: [5, 8, 25, 8, 15, 30] }), { width: 20, height: 22, x: 5, y: 8, offsetX: 0, offsetY: 0, scaleX: 1, scaleY: 1 }],
  ];
  for (const [element, box] of cases) assert.deepEqual(pictureBox(element), box, element.className);
});

test('outline points of every kind', () => {
  const ring = (rx, ry, cx = 0, cy = 0) =>
    [0, 45, 90, 135, 180, 225, 270, 315].map((d) => [cx + rx * Math.cos((d * Math.PI) / 180), cy + ry * Math.sin((d * Math.PI) / 180)]);
  const cases = [
    [el('Rect', { x: 50, y: 20, width: 40, height: 20 }), [[30, 10], [70, 10], [70, 30], [30, 30]]],
    [el('Square', { x: 0, y: 0, width: 10, height: 10, scaleX: 2 }), [[-10, -5], [10, -5], [10, 5], [-10, 5]]],
    [el('Text', { x: 10, y: 10, width: 20, height: 10, rotation: 90 }), [[15, 0], [15, 20], [5, 20], [5, 0]]],
    [el('Image', { x: 0, y: 0, width: 4, height: 2 }), [[-2, -1], [2, -1], [2, 1], [-2, 1]]],
    [el('Parallelogram', { x: 0, y: 0, width: 20, height: 10, skewX: 1 }), [[-15, -5], [5, -5], [15, 5], [-5, 5]]],
    [el('Circle', { x: 5, y: 5, radius: 10 }), ring(10, 10, 5, 5)],
    [el('EllipseDoor', { x: 0, y: 0, radius: 3 }), ring(3, 3)],
    [el('Ellipse', { x: 0, y: 0, radiusX: 6, radiusY: 2 }), ring(6, 2)],
    [el('EllipseTruncated', { x: 0, y: 0, radiusX: 6, radiusY: 2, angle: 90 }), ring(6, 2)],
    [el('EllipseArc', { x: 1, y: 1, radiusX: 6, radiusY: 2, angle: 90 }), ring(6, 2, 1, 1)],
    [el('Triangle', { x: 100, y: 100, points: [0, 0, 20, 0, 10, 10] }), [[90, 95], [110, 95], [100, 105]]],
    [el('Polygon', { x: 1, y: 1, scaleX: 5, points: [0, 0, 2, 0, 2, 2] }), [[1, 1], [3, 1], [3, 3]]],
    [el('Polyline', { x: 0, y: 0, offsetX: 1, points: [0, 0, 4, 4] }), [[-1, 0], [3, 4]]],
    [el('Line', { x: 10, y: 0, points: [0, 0, 4, 4] }), [[10, 0], [14, 4]]],
    [el('Star', { x: 10, y: 10, width: 4, height: 2 }), [[10, 10], [14, 10], [14, 12], [10, 12]]],
  ];
  for (const [element, points] of cases) assert.deepEqual(round(outlinePoints(element)), round(points), element.className);

  // A wedge: its centre and the arc in max(8, ⌈angle/10⌉) steps, backwards when clockwise.
  const wedge = outlinePoints(el('Wedge', { x: 0, y: 0, radius: 10, angle: 120 }));
  assert.equal(wedge.length, 1 + 13);
  assert.deepEqual(round([wedge[0], wedge[1], wedge[13]]), round([[0, 0], [10, 0], [10 * Math.cos((2 * Math.PI) / 3), 10 * Math.sin((2 * Math.PI) / 3)]]));
  const small = outlinePoints(el('Wedge', { x: 0, y: 0, radius: 10, angle: 40, clockwise: true }));
  assert.equal(small.length, 1 + 9);
  assert.deepEqual(round([small[9]]), round([[10 * Math.cos((-320 * Math.PI) / 180), 10 * Math.sin((-320 * Math.PI) / 180)]]));
  assert.ok(small[2][1] < 0, 'clockwise arcs turn the other way');
  // An offset larger than the size counts as 0: the rectangle's own offset is half its size.
  assert.deepEqual(round(outlinePoints(el('Rect', { x: 0, y: 0, width: -10, height: 4 }))), round([[5, -2], [-5, -2], [-5, 2], [5, 2]]));
});

test('elements are drawn by ascending priority; incomplete or unknown ones are skipped', () => {
  const children = [
    { className: 'Rect', attrs: { id: 'five' }, data: { priority: 5 } },
    { className: 'Rect', attrs: { id: 'one' }, data: { priority: 1 } },
    { className: 'Rect', attrs: { id: 'onebis' }, data: { priority: 1 } },
    { className: 'Rect', attrs: { id: 'nodata' } },
    { className: 'Rect', attrs: { id: 'text-priority' }, data: { priority: '2' } },
    { className: 'Rect', attrs: { id: 'nan' }, data: { priority: NaN } },
    { className: 'Rect', attrs: { id: 'inf' }, data: { priority: Infinity } },
    { className: 'Rect', data: { priority: 1 } },
    { attrs: { id: 'nokind' }, data: { priority: 1 } },
    { className: 'Star', attrs: { id: 'star' }, data: { priority: 1 } },
    { className: 'Rect', attrs: { x: 1 }, data: { priority: 1 } },
    { className: 'Group', attrs: { id: 'g' }, data: { priority: 1 } },
    null,
    ...KINDS.map((kind, i) => ({ className: kind, attrs: { id: `k${i}` }, data: { priority: 10 + i } })),
  ];
  const drawn = drawnElements(planOf(...children)).map((e) => e.attrs.id);
  assert.deepEqual(drawn, ['one', 'onebis', 'five', ...KINDS.map((_, i) => `k${i}`)]);
});

test('which elements answer the mouse', () => {
  const derived = deriveMaps({ '#device:1': ['t1', 'p'] });
  const cases = [
    ['Text', 't1', true],
    ['Text', 't2', false],
    ['Polyline', 'p', false],
    ['Line', 'p', false],
    ['Rect', 'r', true],
    ['EllipseDoor', 'd', true],
  ];
  for (const [kind, id, reacts] of cases) assert.equal(reactsToMouse(el(kind, { id }), derived), reacts, `${kind} ${id}`);
});

test('symbol keys: 42 as spelled, an unknown key draws Square_Ohmic', () => {
  assert.equal(SYMBOL_KEYS.length, 42);
  assert.equal(new Set(SYMBOL_KEYS).size, 42);
  assert.ok(SYMBOL_KEYS.includes('Square_OptoelectronicInfaredPassiveLinear'));
  assert.ok(SYMBOL_KEYS.includes('Rect_VideoCameraGermetic'));
  assert.equal(symbolKey('Circle_Light'), 'Circle_Light');
  assert.equal(symbolKey('Square_OptoelectronicInfraredPassiveLinear'), 'Square_Ohmic');
  assert.equal(symbolKey(undefined), 'Square_Ohmic');
});

test('a door: its line, sector and edges at the start angle turned by the rotation', () => {
  const parts = doorParts(el('EllipseDoor', { id: 'd1', x: 10, y: 20, radius: 5, angle: 90, rotation: 90 }, { startAngle: 0 }));
  assert.equal(parts.doorLine.id, 'd1-door-line');
  assert.deepEqual(round([parts.doorLine.points.slice(0, 2), parts.doorLine.points.slice(2)]), [[10, 20], [10, 30]]);
  assert.equal(parts.doorLine.strokeWidth, 20.67);
  assert.equal(parts.doorLine.hitStrokeWidth, 10);
  assert.deepEqual(round([parts.endLine.points.slice(2)]), [[0, 20]]);
  assert.equal(parts.endLine.strokeWidth, 1.5 * 0.67 + 1.5);
  assert.equal(parts.startLine.hitStrokeWidth, 4 * 0.67);
  assert.equal(parts.startLine.stroke, 'black');
  assert.equal(parts.sector.counterClockwise, false);
  assert.equal(doorParts(el('EllipseDoor', { id: undefined, radius: 1, angle: 200 })).group.id, 'none-group');
  assert.equal(doorParts(el('EllipseDoor', { radius: 1, angle: 200 })).sector.counterClockwise, true);
});

// A layer whose listeners run the way Konva's do: "draw" fires after each draw.
function fakeLayer() {
  const listeners = new Map();
  return {
    on(type, handler) {
      listeners.set(type, [...(listeners.get(type) || []), handler]);
    },
    off(type, handler) {
      listeners.set(type, (listeners.get(type) || []).filter((h) => h !== handler));
    },
    draw() {
      for (const handler of (listeners.get('draw') || []).slice()) handler();
    },
    listening(type) {
      return (listeners.get(type) || []).length;
    },
  };
}

test('afterNextDraw reports after the next draw, once, and leaves no listener', () => {
  const layer = fakeLayer();
  let calls = 0;
  afterNextDraw(layer, () => calls++);
  assert.equal(calls, 0, 'nothing is reported before the draw has run');
  layer.draw();
  assert.equal(calls, 1);
  layer.draw();
  assert.equal(calls, 1, 'a later draw reports nothing again');
  assert.equal(layer.listening('draw'), 0);
});
