// The plan's hatch and symbol pictures, loaded together. Addresses asked for
// while others still load join them; once every one of them has loaded or
// failed, the loaded ones are published in one change, so the elements that
// wait for them render together and the layer draws once for all of them,
// not once for each animation frame in which some of them arrived. A picture
// is kept while some element uses it.
//
// load(url, done) starts loading `url` and calls done(picture) once, with
// null when the picture cannot be loaded.
export function pictureStore(load) {
  const shown = new Map(); // url -> picture, published
  const users = new Map(); // url -> how many elements use it
  const loading = new Map(); // url -> its users' {call} on error, while it loads
  let loaded = new Map(); // url -> picture, loaded but not yet published
  const listeners = new Set();

  const publish = () => {
    for (const [url, picture] of loaded) if (users.has(url)) shown.set(url, picture);
    loaded = new Map();
    listeners.forEach((listener) => listener());
  };

  const finished = (url, picture) => {
    const errors = loading.get(url);
    if (!errors) return;
    loading.delete(url);
    if (picture) loaded.set(url, picture);
    else errors.forEach((error) => error.call());
    if (loading.size === 0) publish();
  };

  return {
    // The published picture of `url`, null while it loads, when it failed
    // or when no element uses it.
    get: (url) => (url && shown.get(url)) || null,
    subscribe: (listener) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    // An element uses `url` from now on; onError (optional) is called if it
    // cannot be loaded while the element still uses it. Returns the release.
    use: (url, onError) => {
      users.set(url, (users.get(url) || 0) + 1);
      const error = onError ? { call: onError } : null;
      const start = !shown.has(url) && !loaded.has(url) && !loading.has(url);
      if (start) loading.set(url, new Set());
      if (error && loading.has(url)) loading.get(url).add(error);
      if (start) load(url, (picture) => finished(url, picture));
      let released = false;
      return () => {
        if (released) return;
        released = true;
        if (error && loading.has(url)) loading.get(url).delete(error);
        const left = users.get(url) - 1;
        if (left > 0) {
          users.set(url, left);
          return;
        }
        users.delete(url);
        shown.delete(url);
      };
    },
  };
}

// Loads a picture in the page.
export function loadImage(url, done) {
  const image = new window.Image();
  image.onload = () => done(image);
  image.onerror = () => done(null);
  image.src = url;
}
