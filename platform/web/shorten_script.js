// Shortens an ES module of the page in place: its local names, those of its
// top level too, and dead branches. Property names, which the page and the
// editor's module share, and the names a module exports stay as they are.
//   node shorten_script.js FILE [--compiled-on-load]
// --compiled-on-load marks the script as one whose functions nearly all run
// as the page loads: the browser compiles them as the script comes in
// rather than each as it is first called.
'use strict';
const fs = require('fs');
const { minify } = require('terser');

(async () => {
  const [file, ...options] = process.argv.slice(2);
  const preamble = options.includes('--compiled-on-load') ? '//# allFunctionsCalledOnLoad' : undefined;
  const shortened = await minify(fs.readFileSync(file, 'utf8'),
                                 { module: true, compress: { passes: 2 }, mangle: true, ecma: 2020, format: { preamble } });
  fs.writeFileSync(file, shortened.code);
})().catch((error) => {
  console.error(`shorten_script: ${error.message}`);
  process.exit(1);
});
