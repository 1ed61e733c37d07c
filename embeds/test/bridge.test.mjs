import { test } from 'node:test';
import assert from 'node:assert/strict';

import { connectBackend, handshakeSignals, laterSignals, openBridge } from '../src/bridge.js';
import { pageHtml } from '../build.mjs';

// A backend object shaped as the web channel presents it: signals with
// connect and disconnect, methods as functions. It notes every step in order.
function recordingBackend() {
  const steps = [];
  const backend = { steps, handlers: {} };
  for (const name of [...handshakeSignals, ...laterSignals]) {
    backend[name] = {
      connect: (handler) => {
        steps.push(`connect ${name}`);
        backend.handlers[name] = handler;
      },
      disconnect: () => steps.push(`disconnect ${name}`),
    };
  }
  backend.readyToReceiveMessages = () => steps.push('ready');
  return backend;
}

test('the handshake handlers are connected before ready, the rest after', () => {
  const backend = recordingBackend();
  const modes = [];
  const disconnect = connectBackend(backend, { setViewMode: (r) => modes.push(r.mode) });
  assert.deepEqual(backend.steps, [
    ...handshakeSignals.map((n) => `connect ${n}`),
    'ready',
    ...laterSignals.map((n) => `connect ${n}`),
  ]);
  backend.handlers.setViewMode({ mode: 0 });
  assert.deepEqual(modes, [0]);
  backend.steps.length = 0;
  disconnect();
  assert.equal(backend.steps.length, handshakeSignals.length + laterSignals.length);
});

test('without the host transport the page opens no channel', () => {
  assert.equal(openBridge({}, () => assert.fail('no backend expected')), false);
});

test('the page is one file with its title, its two elements and inline code', () => {
  const html = pageHtml('let a = "</script>";', 'body { margin: 0 }');
  assert.match(html, /<title>Обзор планов<\/title>/);
  assert.match(html, /<div id="portals"><\/div>\s*<div id="root"><\/div>/);
  assert.match(html, /<script src="qrc:\/\/\/qtwebchannel\/qwebchannel.js"><\/script>/);
  assert.ok(html.includes('let a = "<\\/script>";'));
  assert.equal(html.match(/<\/script>/g).length, 2);
});
