// The page's end of the web channel: the object "backend" that the scheme
// view publishes. The program sends nothing before readyToReceiveMessages(),
// so the handlers of the messages that carry the handshake (view mode, frame
// size, colours) are connected before it, the rest after; the page
// (main.jsx) disconnects every handler at unload.

export const handshakeSignals = [
  'deviceSignal',
  'tableColorMapSignal',
  'schemeReady',
  'commandsReady',
  'setOptionsFrame',
  'setViewMode',
  'schemeClear',
];

export const laterSignals = ['schemeZoomIn', 'schemeZoomOut', 'schemeZoomReal', 'onSchemeBack'];

// Connects `handlers` (signal name to function) to `backend`, reports ready,
// and returns the function that disconnects them all.
export function connectBackend(backend, handlers) {
  const connected = [];
  const hook = (name) => {
    const handler = handlers[name] || (() => {});
    backend[name].connect(handler);
    connected.push([name, handler]);
  };
  handshakeSignals.forEach(hook);
  backend.readyToReceiveMessages();
  laterSignals.forEach(hook);
  return () => connected.forEach(([name, handler]) => backend[name].disconnect(handler));
}

// Opens the channel on the hosting view's transport and hands the backend to
// `onBackend`. Without the transport (the file opened in a plain browser)
// nothing happens and false is returned.
export function openBridge(win, onBackend) {
  if (!win.qt || !win.qt.webChannelTransport || typeof win.QWebChannel !== 'function') {
    return false;
  }
  new win.QWebChannel(win.qt.webChannelTransport, (channel) => onBackend(channel.objects.backend));
  return true;
}
