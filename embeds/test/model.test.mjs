import { test } from 'node:test';
import assert from 'node:assert/strict';

import { createPageModel } from '../src/model.js';

// A backend as the web channel presents it, noting the page's calls.
function noteBackend() {
  const calls = [];
  const note = (name) => (...args) => calls.push([name, ...args]);
  return {
    calls,
    schemeDraw: note('schemeDraw'),
    schemeBack: note('schemeBack'),
    getSchemeById: note('getSchemeById'),
    currentSelectElement: note('currentSelectElement'),
    resetSelectElement: note('resetSelectElement'),
  };
}

const plan = (id) => ({
  className: 'Stage',
  attrs: {},
  children: [{ className: 'Layer', attrs: {}, children: [{ className: 'Rect', attrs: { id }, data: { priority: 1 } }] }],
});
const message = (id, associations = {}) => ({
  id,
  schemeData: JSON.stringify(plan(`e${id}`)),
  associations: JSON.stringify(associations),
});

// Waits until `done()` holds, in steps of the page's own timers.
async function until(done) {
  for (let i = 0; i < 200 && !done(); i += 1) await new Promise((resolve) => setTimeout(resolve, 10));
  assert.ok(done());
}

function shownModel() {
  const model = createPageModel({ width: 100, height: 100 });
  const backend = noteBackend();
  model.attach(backend);
  return { model, backend };
}

test('plan messages are debounced: the last of a burst is shown', async () => {
  const { model } = shownModel();
  let changes = 0;
  model.subscribe(() => (changes += 1));
  model.handlers.schemeReady(message(1));
  model.handlers.schemeReady(message(2));
  assert.equal(model.getSnapshot().plan, null);
  await until(() => model.getSnapshot().plan !== null);
  assert.equal(model.planState.planId, 2);
  assert.deepEqual(model.planState.history, [2]);
  assert.equal(changes, 1);
});

test('a "{}" plan and a plan that is not JSON leave the plan on show', async () => {
  const { model } = shownModel();
  model.handlers.schemeReady(message(1));
  await until(() => model.planState.planId === 1);
  const shown = model.getSnapshot().plan;

  model.handlers.schemeReady({ id: 2, schemeData: '{}', associations: '{}' });
  await new Promise((resolve) => setTimeout(resolve, 120));
  assert.equal(model.getSnapshot().plan, shown);
  assert.equal(model.planState.planId, 1);

  // The page's timer throws; the plan on show stays.
  const thrown = [];
  const onError = (error) => thrown.push(error);
  process.prependListener('uncaughtException', onError);
  const saved = process.listeners('uncaughtException').filter((l) => l !== onError);
  saved.forEach((l) => process.removeListener('uncaughtException', l));
  try {
    model.handlers.schemeReady({ id: 3, schemeData: '{"className": "Stage", ', associations: '{}' });
    await until(() => thrown.length === 1);
  } finally {
    process.removeListener('uncaughtException', onError);
    saved.forEach((l) => process.on('uncaughtException', l));
  }
  assert.ok(thrown[0] instanceof SyntaxError);
  assert.equal(model.getSnapshot().plan, shown);
  assert.equal(model.planState.planId, 1);
});

test('the frame shows after its debounce with the last size; a mode that is not a number is ignored', async () => {
  const { model, backend } = shownModel();
  assert.equal(model.getSnapshot().frame.visible, false);
  model.handlers.setOptionsFrame({ width: 300, height: 200 });
  model.handlers.setOptionsFrame({ width: 640, height: 480 });
  await until(() => model.getSnapshot().frame.visible);
  assert.deepEqual(model.getSnapshot().frame, { visible: true, width: 640, height: 480 });

  model.handlers.setViewMode({ mode: true });
  assert.equal(model.getSnapshot().mode, 0);
  model.handlers.setViewMode({ mode: 1 });
  assert.equal(model.getSnapshot().mode, 1);
  assert.deepEqual(backend.calls, [['schemeBack', false]]);
});

test('links, back and hover reports through the model', async () => {
  const { model, backend } = shownModel();
  const links = {
    '#device:3': ['e1'],
    '#device:8': ['e1'],
    '#camera:2': ['e1'],
    '#scheme:2': [{ primitive: { id: 'e1' }, scheme: { id: 2, title: 'Второй' } }],
  };
  model.handlers.schemeReady(message(1, links));
  await until(() => model.planState.planId === 1);

  assert.equal(model.enter('e1', 'Вход', { x: 10, y: 20 }), true);
  assert.deepEqual(backend.calls.pop(), [
    'currentSelectElement',
    { title: 'Вход', devices: [3, 8], cameras: [2], schemes: [2] },
  ]);
  assert.deepEqual(model.getSnapshot().tooltip, { visible: true, text: 'Перейти к плану "Второй"', x: 10, y: 20 });
  model.leave();
  assert.deepEqual(backend.calls.pop(), ['resetSelectElement']);
  assert.equal(model.getSnapshot().tooltip.visible, false);

  model.click('e1');
  assert.deepEqual(backend.calls.pop(), ['getSchemeById', 2]);
  model.handlers.schemeReady(message(2));
  await until(() => model.planState.planId === 2);
  assert.deepEqual(model.planState.history, [1, 2]);
  assert.deepEqual(backend.calls.pop(), ['schemeBack', true]);

  backend.calls.length = 0;
  model.handlers.onSchemeBack();
  assert.deepEqual(backend.calls, [['getSchemeById', 1], ['schemeBack', false]]);
  model.handlers.schemeReady(message(1, links));
  await until(() => model.planState.planId === 1);
  assert.deepEqual(model.planState.history, [1]);
  assert.equal(backend.calls.length, 2);

  // Outside mode 0 nothing is reported and links are not followed.
  model.handlers.setViewMode({ mode: 1 });
  backend.calls.length = 0;
  assert.equal(model.enter('e1', 'Вход', { x: 0, y: 0 }), false);
  model.click('e1');
  assert.deepEqual(backend.calls, []);
});

test('clearing keeps the history and drops a plan still waiting out its debounce', async () => {
  const { model } = shownModel();
  model.handlers.schemeReady(message(1));
  await until(() => model.planState.planId === 1);
  model.handlers.schemeReady(message(2));
  model.handlers.schemeClear();
  await new Promise((resolve) => setTimeout(resolve, 120));
  assert.equal(model.getSnapshot().plan, null);
  assert.equal(model.planState.planId, undefined);
  assert.deepEqual(model.planState.history, [1]);
});
