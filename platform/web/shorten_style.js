// Shortens the page's style sheet or its HTML in place: comments and the
// blanks between rules, declarations and tags go (the page's own files hold
// no text whose blanks matter there: no pre, no strings in the style).
'use strict';
const fs = require('fs');

const file = process.argv[2];
let text = fs.readFileSync(file, 'utf8');
if (file.endsWith('.css')) {
  text = text.replace(/\/\*[^]*?\*\//g, '').replace(/\s+/g, ' ').replace(/ ?([{};:,>]) ?/g, '$1').replace(/;}/g, '}');
} else {
  text = text.replace(/<!--[^]*?-->/g, '').replace(/>\s+</g, '><').replace(/\s+/g, ' ');
}
fs.writeFileSync(file, text.trim() + '\n');
