// A static web server for the browser edition's folder, on 127.0.0.1 only.
// As a program: node static_server.js FOLDER [PORT] serves until stopped and
// prints the address; the tests start it on a free port.
'use strict';

const http = require('node:http');
const fs = require('node:fs');
const path = require('node:path');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

function serve(folder, port = 0) {
  const root = fs.realpathSync(folder);
  const server = http.createServer((request, response) => {
    const address = new URL(request.url, 'http://localhost');
    const wanted = address.pathname === '/' ? '/index.html' : decodeURIComponent(address.pathname);
    const file = path.join(root, path.normalize(wanted));
    if (!file.startsWith(root + path.sep) || !['GET', 'HEAD'].includes(request.method)) {
      response.writeHead(404).end();
      return;
    }
    fs.readFile(file, (error, bytes) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, {
        'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
      });
      response.end(request.method === 'HEAD' ? undefined : bytes);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

module.exports = { serve };

if (require.main === module) {
  const [folder, port] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node static_server.js FOLDER [PORT]');
    process.exit(2);
  }
  const announce = (server) =>
    console.log(`The browser edition is at http://127.0.0.1:${server.address().port}/ (Ctrl-C stops the server)`);
  // A port in use gives way to a free one.
  serve(folder, Number(port || 0))
    .catch((error) => (error.code === 'EADDRINUSE' ? serve(folder, 0) : Promise.reject(error)))
    .then(announce, (error) => {
      console.error(`static_server: ${error.message}`);
      process.exit(1);
    });
}
