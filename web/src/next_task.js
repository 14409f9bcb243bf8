// Resolves in the next ordinary task: a message posted to itself queues behind the input,
// timers and painting already waiting, so the page answers in between (a timer would be
// slowed down in a tab in the background).
export function nextTask() {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(0);
  });
}
