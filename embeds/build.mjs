// Writes the scheme page: one HTML file with the bundled script and the
// styles inline, beside the web channel's client script of the program's own
// Qt, which the page takes from Qt's resources. schemes/CMakeLists.txt
// installs the packages of package-lock.json (React, React DOM, Konva,
// react-konva, lodash) with `npm ci` into the build folder, bundles the page
// with Debian's esbuild (--target=chrome87, the engine of Debian 12's
// QtWebEngine 5.15) and runs this script; neither the packages nor the bundle
// are committed. The unit tests of test/ run with `node --test` in the build
// copy beside the packages.
//   node build.mjs <bundle.js> <styles.css> <out.html>
import { readFileSync, writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

// An inline script ends at the first "</script"; the bundle's texts must not.
const inlineSafe = (text) => text.replace(/<\/(script|style)/gi, '<\\/$1');

export function pageHtml(script, styles) {
  return [
    '<!DOCTYPE html>',
    '<html lang="ru">',
    '<head>',
    '<meta charset="utf-8">',
    '<title>Обзор планов</title>',
    `<style>${inlineSafe(styles)}</style>`,
    '<script src="qrc:///qtwebchannel/qwebchannel.js"></script>',
    '</head>',
    '<body>',
    '<div id="portals"></div>',
    '<div id="root"></div>',
    `<script>${inlineSafe(script)}</script>`,
    '</body>',
    '</html>',
    '',
  ].join('\n');
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [script, styles, out] = process.argv.slice(2);
  if (!out) {
    console.error('usage: node build.mjs <bundle.js> <styles.css> <out.html>');
    process.exit(2);
  }
  writeFileSync(out, pageHtml(readFileSync(script, 'utf8'), readFileSync(styles, 'utf8')));
}
