// What the page asks for at its first moment, so that it is there by the
// time the editor's module is: the editor's code, compiled as it comes in,
// and the drive's lock. page.js imports this module before any other, so
// that it runs first; the editor's module then only instantiates the code.
const CODE = new URL('tarvik.wasm', import.meta.url);

// Compiled as it streams in; from its bytes once they have all come, where
// the server names it otherwise than application/wasm.
export const editorCode = WebAssembly.compileStreaming(fetch(CODE))
  .catch(() => fetch(CODE).then((response) => response.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes)));

// One page at a time has the drive (drive.js): resolves once this page has
// it, which it then holds as long as it is open; at once where the browser
// has no locks.
export const driveLock = navigator.locks
  ? new Promise((granted) => navigator.locks.request('tarvik-drive', () => {
    granted();
    return new Promise(() => {});
  }))
  : Promise.resolve();

// The module's instantiateWasm: the code instantiated with the module's
// imports and handed back to it once both are there.
export function instantiateEditorCode(imports, receive) {
  editorCode.then((code) => WebAssembly.instantiate(code, imports).then((instance) => receive(instance, code)))
    .catch((error) => console.error(`tarvik.wasm: ${error.message}`));
  return {};
}
