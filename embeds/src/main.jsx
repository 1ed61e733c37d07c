// The scheme page: opens the bridge to the program and draws the plan it
// sends. Without the host's web channel transport nothing is shown.
import React from 'react';
import { createRoot } from 'react-dom/client';

import { connectBackend, openBridge } from './bridge.js';
import { createPageModel } from './model.js';
import { App } from './view.jsx';

const model = createPageModel({ width: window.innerWidth, height: window.innerHeight });
let disconnect = null;

openBridge(window, (backend) => {
  model.attach(backend);
  disconnect = connectBackend(backend, model.handlers);
  createRoot(document.getElementById('root')).render(<App model={model} />);
});

window.addEventListener('unload', () => {
  model.teardown();
  if (disconnect) disconnect();
});
