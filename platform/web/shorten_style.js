// Shortens the page's style sheet or its HTML in place: comments go, and so
// do the blanks around the style's rules and declarations; a run of blanks
// in the HTML becomes one (the page holds no text whose blanks matter: no
// pre, no strings in the style).
'use strict';
const fs = require('fs');

const file = process.argv[2];
let text = fs.readFileSync(file, 'utf8');
if (file.endsWith('.css')) {
  text = text.replace(/\/\*[^]*?\*\//g, '').replace(/\s+/g, ' ').replace(/ ?([{};:,>]) ?/g, '$1').replace(/;}/g, '}');
} else {
  text = text.replace(/<!--[^]*?-->/g, '').replace(/\s+/g, ' ');  // a blank between inline controls stays one
}
fs.writeFileSync(file, text.trim() + '\n');
