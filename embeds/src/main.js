// The scheme page: for now the bridge client only. It keeps what the program
// has told it (view mode, frame size, colour table) and draws nothing yet.
import { connectBackend, openBridge } from './bridge.js';

const page = {
  mode: 0,
  frame: { visible: false, width: window.innerWidth, height: window.innerHeight },
  colors: {},
  disconnect: null,
};

openBridge(window, (backend) => {
  page.disconnect = connectBackend(backend, {
    setViewMode: (response) => {
      if (typeof response.mode === 'number') page.mode = response.mode;
    },
    setOptionsFrame: (response) => {
      page.frame = { visible: true, width: response.width, height: response.height };
    },
    tableColorMapSignal: (response) => {
      page.colors = { ...page.colors, ...response };
    },
  });
});

window.addEventListener('unload', () => page.disconnect && page.disconnect());
