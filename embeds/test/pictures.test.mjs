import { test } from 'node:test';
import assert from 'node:assert/strict';

import { pictureStore } from '../src/pictures.js';

// A loader the test finishes by hand: finish(url, ok) ends one load.
function manualLoader() {
  const started = [];
  const pending = new Map();
  return {
    started,
    load: (url, done) => {
      started.push(url);
      pending.set(url, done);
    },
    finish: (url, ok = true) => {
      const done = pending.get(url);
      pending.delete(url);
      done(ok ? { src: url } : null);
    },
  };
}

function watched(store) {
  const seen = { changes: 0 };
  store.subscribe(() => {
    seen.changes += 1;
  });
  return seen;
}

test('pictures asked for while others load are published together, in one change', () => {
  const loader = manualLoader();
  const store = pictureStore(loader.load);
  const seen = watched(store);
  store.use('symbol-1');
  store.use('symbol-2');
  loader.finish('symbol-1');
  // A hatch asked for after the first symbol arrived joins the same batch.
  store.use('hatch-1');
  loader.finish('symbol-2');
  assert.equal(seen.changes, 0);
  assert.equal(store.get('symbol-1'), null);
  loader.finish('hatch-1');
  assert.equal(seen.changes, 1);
  assert.deepEqual(['symbol-1', 'symbol-2', 'hatch-1'].map((url) => store.get(url)?.src), ['symbol-1', 'symbol-2', 'hatch-1']);
  // A later picture is a batch of its own.
  store.use('hatch-2');
  loader.finish('hatch-2');
  assert.equal(seen.changes, 2);
  assert.equal(store.get('hatch-2').src, 'hatch-2');
});

test('one load for each address, kept while some element uses it', () => {
  const loader = manualLoader();
  const store = pictureStore(loader.load);
  const releaseFirst = store.use('symbol');
  const releaseSecond = store.use('symbol');
  loader.finish('symbol');
  const releaseThird = store.use('symbol');
  assert.deepEqual(loader.started, ['symbol']);
  releaseFirst();
  releaseFirst();
  releaseSecond();
  assert.equal(store.get('symbol').src, 'symbol');
  releaseThird();
  assert.equal(store.get('symbol'), null);
  // Asked for again, it loads again.
  store.use('symbol');
  assert.deepEqual(loader.started, ['symbol', 'symbol']);
  assert.equal(store.get(null), null);
});

test('a failed picture tells its users still waiting and holds back none of the others', () => {
  const loader = manualLoader();
  const store = pictureStore(loader.load);
  const seen = watched(store);
  const errors = [];
  store.use('broken', () => errors.push('first'));
  const releaseGone = store.use('broken', () => errors.push('gone'));
  store.use('hatch');
  releaseGone();
  loader.finish('broken', false);
  assert.deepEqual(errors, ['first']);
  assert.equal(seen.changes, 0);
  loader.finish('hatch');
  assert.equal(seen.changes, 1);
  assert.equal(store.get('broken'), null);
  assert.equal(store.get('hatch').src, 'hatch');
});

test('a picture let go while its batch loads is not published', () => {
  const loader = manualLoader();
  const store = pictureStore(loader.load);
  const release = store.use('old-colour');
  store.use('new-colour');
  loader.finish('old-colour');
  release();
  loader.finish('new-colour');
  assert.equal(store.get('old-colour'), null);
  assert.equal(store.get('new-colour').src, 'new-colour');
});
