// Shortens an ES module of the page in place (the editor's module, and the
// page's own): its local names, those of its top level too, and dead
// branches. Property names, which the page and the module share, and the
// names a module exports stay as they are.
'use strict';
const fs = require('fs');
const { minify } = require('terser');

(async () => {
  const file = process.argv[2];
  const shortened = await minify(fs.readFileSync(file, 'utf8'), { module: true, compress: { passes: 2 }, mangle: true, ecma: 2020 });
  fs.writeFileSync(file, shortened.code);
})().catch((error) => {
  console.error(`shorten_script: ${error.message}`);
  process.exit(1);
});
