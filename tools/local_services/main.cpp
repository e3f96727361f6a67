// Starts the local services on 127.0.0.1 and prints the one setting that points the game
// at them. Runs until its standard input closes or reads "q" (Ctrl-D or Ctrl-C ends it).
// `--hostile [PATH=]NAME` (again for more) makes the endpoints under PATH, or all of them,
// answer the hostile way NAME, e.g. `--hostile /pictures=html`.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "tools/local_services/config.h"
#include "tools/local_services/services.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  int port = 0;
  fs::path dir = fs::current_path() / "kavra-local-services";
  std::vector<std::pair<std::string, kavra::tools::Hostile>> hostile;
  auto usage = [] {
    std::cerr << "usage: kavra_local_services [--port N] [--data DIR] [--hostile [PATH=]NAME]...\n"
              << "hostile answers:";
    for (const auto& name : kavra::tools::hostile_names()) std::cerr << " " << name;
    std::cerr << "\n";
    return 2;
  };
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string flag = argv[i];
    std::string value = argv[i + 1];
    if (flag == "--port") {
      port = std::atoi(value.c_str());
    } else if (flag == "--data") {
      dir = value;
    } else if (flag == "--hostile") {
      auto eq = value.find('=');
      std::string path = eq == std::string::npos ? "/" : value.substr(0, eq);
      auto how =
          kavra::tools::hostile_from_name(eq == std::string::npos ? value : value.substr(eq + 1));
      if (!how || path.empty() || path[0] != '/') return usage();
      hostile.emplace_back(path, *how);
    } else {
      return usage();
    }
  }
  if (argc % 2 == 0) return usage();
  std::error_code ec;
  fs::create_directories(dir, ec);
  dir = fs::absolute(dir, ec);
  // The mail key is only known once the port is: bind first, then write what needs both.
  kavra::tools::LocalSetup setup = kavra::tools::new_local_setup("");
  kavra::tools::LocalServices services(dir, setup.mail_header, setup.mail_key);
  for (const auto& [path, how] : hostile) services.set_hostile(path, how);
  int bound = services.start(port);
  if (!bound) {
    std::cerr << "kavra_local_services: cannot listen on 127.0.0.1:" << port << "\n";
    return 1;
  }
  setup.base_url = services.base_url();
  kavra::tools::write_sample_data(dir, setup);
  auto config = kavra::tools::local_online_config(setup);
  if (!config) {
    std::cerr << "kavra_local_services: cannot encipher the configuration\n";
    return 1;
  }
  fs::path file = dir / "online.json";
  std::ofstream(file) << config->dump(2) << "\n";
  std::cerr << "Serving " << dir.string() << " at " << setup.base_url
            << " (reports land in mail/). Start the game with:\n";
  std::cout << "KAVRA_ONLINE_CONFIG=" << file.string() << std::endl;
  std::string line;
  while (std::getline(std::cin, line) && line != "q") {
  }
  services.stop();
  return 0;
}
