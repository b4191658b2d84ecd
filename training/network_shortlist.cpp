#include "training/network_shortlist.h"

#include <algorithm>

#include <Eigen/SVD>

namespace lanjian::train {

bool FactorNetworkShortlist(std::int32_t rank, std::int32_t classes, ours::Model* model, std::string* error) {
  if (!model->HasNetwork()) {
    *error = "a network shortlist needs a network in the model";
    return false;
  }
  const ours::Network& network = model->networks[0];
  const Eigen::MatrixXd layer = network.dense2.cast<double>();
  rank = std::min<std::int32_t>(rank, static_cast<std::int32_t>(layer.cols()));
  // layer = U S V^T: the class scores' leading part is (U S)(V^T hidden).
  const Eigen::BDCSVD<Eigen::MatrixXd> svd(layer, Eigen::ComputeThinU | Eigen::ComputeThinV);
  model->shortlistWeights =
      (svd.matrixU().leftCols(rank) * svd.singularValues().head(rank).asDiagonal()).transpose().cast<float>();
  model->shortlistBasis = svd.matrixV().leftCols(rank).transpose().cast<float>();
  model->networkShortlist = rank > 0 ? classes : 0;
  return true;
}

}  // namespace lanjian::train
