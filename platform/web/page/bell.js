// The bell: a short tone through Web Audio, started and left to end by
// itself. Browsers allow sound only after the user has pressed something;
// between tones the audio is suspended, so that a quiet page costs nothing.
export class Bell {
  constructor() { this.audio = null; this.ringing = false; }

  allow() {
    if (this.audio || !window.AudioContext) return;
    this.audio = new AudioContext();
    this.audio.suspend();
  }

  ring() {
    const audio = this.audio;
    if (!audio || this.ringing) return;  // one tone at a time
    this.ringing = true;
    audio.resume().then(() => {
      const start = audio.currentTime;
      const length = 0.15;
      const tone = audio.createOscillator();
      const loudness = audio.createGain();
      tone.frequency.value = 900;
      loudness.gain.setValueAtTime(0, start);
      loudness.gain.linearRampToValueAtTime(0.25, start + 0.005);
      loudness.gain.setValueAtTime(0.25, start + length - 0.005);
      loudness.gain.linearRampToValueAtTime(0, start + length);
      tone.connect(loudness).connect(audio.destination);
      tone.onended = () => {
        this.ringing = false;
        audio.suspend();
      };
      tone.start(start);
      tone.stop(start + length);
    }, () => { this.ringing = false; });
  }
}
