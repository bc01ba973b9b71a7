// Calls into the editor's module from the page.

// Calls a function of the editor with strings. The editor may be suspended
// meanwhile (ccall would then wait for it to finish), so the strings are
// given in memory of their own.
export function callEditor(module, name, strings, numbers = []) {
  const pointers = strings.map((text) => {
    const size = module.lengthBytesUTF8(text) + 1;
    const at = module._malloc(size);
    module.stringToUTF8(text, at, size);
    return at;
  });
  try {
    return module[`_${name}`](...pointers, ...numbers);
  } finally {
    pointers.forEach((at) => module._free(at));
  }
}
