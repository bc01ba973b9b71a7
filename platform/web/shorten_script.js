// Shortens a script of the page in place (the module's, and the page's own):
// its local names and dead branches.
// Property names, which the page and the module share, stay as they are.
'use strict';
const fs = require('fs');
const { minify } = require('terser');

(async () => {
  const file = process.argv[2];
  const shortened = await minify(fs.readFileSync(file, 'utf8'), { compress: { passes: 2 }, mangle: true, ecma: 2020 });
  fs.writeFileSync(file, shortened.code);
})().catch((error) => {
  console.error(`shorten_script: ${error.message}`);
  process.exit(1);
});
